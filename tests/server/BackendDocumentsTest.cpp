/*
 * Uploads pictures as Base64 inside URL-encoded forms and checks what is stored, who can read it
 * back, which uploads are refused and how large or how many they may be. Most tests go over HTTP
 * and compare two views, the links in the player's record and the files in the player's folder,
 * since an upload has to change both or neither. One test calls BackendApi directly, so that it
 * can stop between writing the files with work(), recording them with finish() and closing the
 * upload with settled().
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <boost/asio.hpp>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "BackendFixture.hpp"
#include "server/rest/BackendApi.hpp"
#include "server/store/Documents.hpp"

using testing_support::BackendFixture;
using testing_support::Reply;

namespace {

// Only the leading bytes are those of a real picture and plain text follows. The uploads succeed
// all the same, so the server goes by the signature and does not decode the image.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "png body";
const std::string kJpeg = std::string("\xff\xd8\xff\xe0", 4) + "jpeg body";

std::string base64(const std::string& bytes) {
    // The length libsodium reports includes the terminating NUL: three bytes give four characters
    // and a length of 5, and one character is dropped again below.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();  // the terminating NUL
    return out;
}

// Every character the form would escape, escaped: '+', '/' and '=' of Base64 included.
std::string formEncoded(const std::string& text) {
    std::string out;
    // The unsigned type matters: a negative char is undefined behaviour for isalnum and would
    // print as more than two hex digits.
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            // Room for '%', two hex digits and the NUL, as in "%2B" for '+'.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

// A JPEG of exactly `size` bytes whose Base64 is '+' after its first four characters: the
// form's worst case, every character sent as a three-byte escape.
std::string worstCaseJpeg(std::size_t size) {
    // The three opening bytes encode to "/9j/". Each group FB EF BE is four times the six bits
    // 111110, which is 62 or '+', so it becomes "++++". The loop may overshoot by up to two bytes,
    // and the resize cuts back to the exact size.
    std::string bytes("\xff\xd8\xff", 3);
    while (bytes.size() < size) bytes += "\xfb\xef\xbe";
    bytes.resize(size);
    return bytes;
}

class BackendDocumentsTest : public BackendFixture {
protected:
    // The status answered to an upload that only declared its length.
    unsigned declaredOnly(std::size_t length) {
        // No body ever follows the header, so the server must refuse on the declared length alone;
        // if it waited for the bytes, the read below would not return.
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), port()});
        boost::asio::write(socket, boost::asio::buffer("POST " + std::string(server::BackendApi::kKycUploadPath) +
                                                       " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                                       std::to_string(length) + "\r\n\r\n"));
        boost::beast::flat_buffer buffer;
        boost::beast::http::response<boost::beast::http::string_body> res;
        boost::beast::http::read(socket, buffer, res);
        return res.result_int();
    }
    // The default token is a marker for the player's own, so that an empty string can still mean
    // no login. The fields are appended right after the uid and therefore have to start with '&'
    // unless they are empty.
    Reply upload(const Reply& player, const std::string& fields, const std::string& token = "use player's") {
        return post(std::string(server::BackendApi::kKycUploadPath), "user_id=" + player.field("uid") + fields,
                    token == "use player's" ? player.field("token") : token);
    }
    static std::string pictures(const std::string& front, const std::string& back, const std::string& pan) {
        return "&aadhar_first=" + formEncoded(base64(front)) + "&aadhar_second=" + formEncoded(base64(back)) +
               "&pan_card=" + formEncoded(base64(pan));
    }
    Reply record(const Reply& player) {
        return get("/public/api/client_details/my_referral_code=" + player.field("my_referral_code"),
                   player.field("token"));
    }
    std::vector<std::filesystem::path> storedFiles(const Reply& player) {
        std::vector<std::filesystem::path> files;
        const auto folder = dataDir() / "documents" / player.field("uid");
        std::error_code error;
        // With the error code overload a folder that does not exist yields an empty list instead
        // of an exception, which is the normal state before a first upload.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) files.push_back(entry.path());
        return files;
    }
};

TEST_F(BackendDocumentsTest, UploadedPicturesAreKeptUnderServerNamesAndServedToTheirOwnerOnly) {
    const auto player = newPlayer("kycowner");
    const auto other = newPlayer("kycother");
    // The extra field decodes to "../../evil.png". Taken from the player's folder, that would land
    // directly in the data directory, where the check further down looks for it.
    const auto reply = upload(player, pictures(kPng, kJpeg, kPng) + "&name=..%2F..%2Fevil.png");
    EXPECT_EQ(testing_support::flatValue(reply.body, "message"), "Uploaded Successfully") << reply.body;
    EXPECT_EQ(testing_support::flatValue(reply.body, "status"), "True");

    const auto mine = record(player);
    const auto front = mine.field("aadhar_first"), back = mine.field("aadhar_second"), pan = mine.field("pan_pic");
    // The link names the player and the kind of picture, not the file, so it stays valid when the
    // picture is replaced; the end of this test fetches the new one through it.
    EXPECT_EQ(front, "/public/api/documents/" + player.field("uid") + "/aadhar_first");
    EXPECT_EQ(record(other).field("aadhar_first"), "0");

    const auto served = get(back, player.field("token"));
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, kJpeg);
    EXPECT_EQ(get(pan, player.field("token")).body, kPng);
    EXPECT_EQ(get(front, other.field("token")).status, 403);
    EXPECT_EQ(get(front).status, 401);
    // The owner's own token is used, so the 404 is about the name: %2F decodes to '/', and the
    // path must not lead out of the folder.
    EXPECT_EQ(
        get("/public/api/documents/" + player.field("uid") + "/..%2Fpebblecourt.sqlite3", player.field("token")).status,
        404);

    // Three owner-only files named by the server, in the player's own folder.
    const auto files = storedFiles(player);
    ASSERT_EQ(files.size(), 3u);
    for (const auto& file : files) {
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
        EXPECT_EQ(file.parent_path(), dataDir() / "documents" / player.field("uid"));
    }
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "evil.png"));

    // A new picture replaces the old one, whose file goes once the replacement is recorded.
    EXPECT_EQ(upload(player, "&aadhar_first=" + formEncoded(base64(kJpeg))).field("status"), "True");
    EXPECT_EQ(get(front, player.field("token")).body, kJpeg);
    EXPECT_EQ(storedFiles(player).size(), 3u);
}

// The upload's steps one by one, as the service runs them: the step in the store's batch
// writes nothing, the files are written and synced on a worker, then recorded in a later
// batch; when that batch fails, or the write fails half way, no file of the upload is left.
TEST_F(BackendDocumentsTest, TheFilesAreWrittenOutsideTheStoresBatchAndNoneIsLeftWhenAStepFails) {
    const auto player = newPlayer("kycsteps");
    // This store and API work on the same data as the running server, so record() still asks over
    // HTTP and sees only what has been committed.
    server::Store store(operatorOptions());
    server::BackendApi api(store);
    const auto uploadRequest = [&](const std::string& fields) {
        return server::HttpRequest{"POST",
                                   std::string(server::BackendApi::kKycUploadPath),
                                   "application/x-www-form-urlencoded",
                                   "Bearer " + player.field("token"),
                                   "user_id=" + player.field("uid") + fields,
                                   "127.0.0.1"};
    };
    const auto request = uploadRequest(pictures(kPng, kJpeg, kPng));
    // finish() runs inside the transaction and the exception rolls its record back. settled(false)
    // then reports the failed batch, and that is when the files have to go.
    const auto recordInATransactionThatFails = [&](server::HttpDeferred& deferred) {
        EXPECT_THROW(store.db().transaction([&] {
            deferred.finish();
            throw std::runtime_error("the disk is full");
        }),
                     std::runtime_error);
        deferred.settled(false);
    };

    auto answer = api.handle(request);
    ASSERT_TRUE(std::holds_alternative<server::HttpDeferred>(answer));
    auto& deferred = std::get<server::HttpDeferred>(answer);
    EXPECT_EQ(deferred.worker, server::HttpDeferred::Worker::Files);
    EXPECT_TRUE(storedFiles(player).empty()) << "the batch's step writes no file";
    deferred.work();
    EXPECT_EQ(storedFiles(player).size(), 3u);
    EXPECT_EQ(record(player).field("aadhar_first"), "0") << "written, not yet recorded";
    recordInATransactionThatFails(deferred);
    EXPECT_TRUE(storedFiles(player).empty());
    EXPECT_EQ(record(player).field("aadhar_first"), "0");

    // A disk that fills up during the second picture: the first picture goes too.
    auto cutShort =
        std::get<server::HttpDeferred>(api.handle(uploadRequest(pictures(kPng, kJpeg + std::string(4096, 'x'), kPng))));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error instead, so this has to come before the limit is
    // lowered.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again.
    rlimit small = saved;
    small.rlim_cur = 1024;  // the first picture fits, the second is cut short
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(cutShort.work(), std::exception);
    // The limit holds for the whole process, so it is lifted before anything else needs to write.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_TRUE(storedFiles(player).empty());

    // Files a crash left between the steps are named by no record and go at the next start.
    auto recorded = std::get<server::HttpDeferred>(api.handle(request));
    recorded.work();
    store.db().transaction([&] { recorded.finish(); });
    recorded.settled(true);
    auto orphaned = std::get<server::HttpDeferred>(api.handle(request));
    // Neither finish() nor settled() follows, which leaves the disk as a crash after the write
    // would.
    orphaned.work();
    const auto folder = dataDir() / "documents" / player.field("uid");
    { std::ofstream(folder / "pan_card-0123456789abcdef.png.part") << "half"; }
    // Three recorded files, three written but never recorded, and one half-written .part file.
    EXPECT_EQ(storedFiles(player).size(), 7u);
    restartWith({});
    EXPECT_EQ(storedFiles(player).size(), 3u);
    EXPECT_EQ(get(record(player).field("pan_pic"), player.field("token")).body, kPng);
}

TEST_F(BackendDocumentsTest, RefusedUploadsSayWhyAndKeepNothing) {
    const auto player = newPlayer("kycrefused");
    const auto other = newPlayer("kycstranger");
    const std::string gif = "GIF89a and the rest";
    // An empty token here stands for the player's own and "none" for no login. In the first case
    // two of the three pictures are good, yet nothing is kept: one bad picture refuses the whole
    // upload.
    const struct {
        std::string fields;
        std::string token;
        int status;
        std::string message;
    } cases[] = {
        {pictures(kPng, gif, kPng), "", 200, "The aadhar_second picture is not a PNG or JPEG picture"},
        {"&aadhar_first=not%20base64!", "", 200, "The aadhar_first picture is not Base64 text of at most 2 MB"},
        {"&pan_card=" + formEncoded(base64(worstCaseJpeg(server::Documents::kMaxPictureBytes + 1))), "", 200,
         "The pan_card picture is not Base64 text of at most 2 MB"},
        {"", "", 200, "Choose a picture to upload"},
        {pictures(kPng, kPng, kPng), other.field("token"), 403, "Not your account"},
        {pictures(kPng, kPng, kPng), "none", 401, "Login required"},
    };
    for (const auto& c : cases) {
        const auto reply = upload(player, c.fields,
                                  c.token.empty()     ? player.field("token")
                                  : c.token == "none" ? ""
                                                      : c.token);
        EXPECT_EQ(reply.status, c.status) << c.message;
        EXPECT_EQ(reply.field("message"), c.message);
        EXPECT_EQ(reply.field("status"), "False");
    }
    EXPECT_EQ(record(player).field("aadhar_first"), "0");
    EXPECT_TRUE(storedFiles(player).empty());
}

TEST_F(BackendDocumentsTest, OnlyTheUploadTakesABodyThreePicturesOfTwoMegabytesNeed) {
    const auto player = newPlayer("kycbig");
    // Three picture bytes become four Base64 characters and then twelve form bytes, so the form is
    // about four times the size of the pictures: some 8 MB for one of 2 MB and 24 MB for all
    // three.
    const auto largest = formEncoded(base64(worstCaseJpeg(server::Documents::kMaxPictureBytes)));
    const auto form = "&aadhar_first=" + largest + "&aadhar_second=" + largest + "&pan_card=" + largest;
    const auto reply = upload(player, form);
    EXPECT_EQ(reply.field("status"), "True") << reply.body.substr(0, 200);
    EXPECT_EQ(get(record(player).field("pan_pic"), player.field("token")).body.size(),
              server::Documents::kMaxPictureBytes);

    EXPECT_EQ(declaredOnly(server::BackendApi::kKycUploadBodyBytes + 1), 413u);
    EXPECT_EQ(post("/public/api/update-profile",
                   "user_id=" + player.field("uid") + "&fullname=" + std::string(std::size_t{70} * 1024, 'x'),
                   player.field("token"))
                  .status,
              413);
}

TEST_F(BackendDocumentsTest, FewLargeUploadsAreReadAtOnceAndTheRestAreToldTheServerIsBusy) {
    namespace http = boost::beast::http;
    boost::asio::io_context io;
    const auto path = std::string(server::BackendApi::kKycUploadPath);
    const auto header = [&](std::size_t length) {
        return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
               "Content-Length: " + std::to_string(length) + "\r\n\r\n";
    };
    // Uploads that declared a large body and are still sending it.
    std::vector<boost::asio::ip::tcp::socket> sending;
    // Fills every place for large bodies. Only the headers are sent, so these uploads stay
    // unfinished and hold their places for as long as the sockets are open.
    for (std::size_t i = 0; i < server::BodyLimits{}.largeAtOnce; ++i) {
        sending.emplace_back(io).connect({boost::asio::ip::make_address("127.0.0.1"), port()});
        boost::asio::write(sending.back(), boost::asio::buffer(header(10'000'000)));
    }
    const auto busy = [&] {
        boost::asio::ip::tcp::socket socket(io);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), port()});
        // Sent whole, so an upload admitted after all is answered rather than awaited.
        boost::asio::write(socket, boost::asio::buffer(header(100'000) + std::string(100'000, 'x')));
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> res;
        http::read(socket, buffer, res);
        return res.result_int();
    };
    // The others may still be on their way in: ask until all of them are being read.
    unsigned status = 0;
    // Stops at the first 503; after 200 attempts without one, the check below fails.
    for (int attempt = 0; attempt < 200 && status != 503; ++attempt) status = busy();
    EXPECT_EQ(status, 503u);
    // A small upload and everything else still go through.
    const auto player = newPlayer("kycsmall");
    EXPECT_EQ(upload(player, "&pan_card=" + formEncoded(base64(kPng))).field("status"), "True");
    sending.clear();
}

}  // namespace
