// The in-game page viewer: what it reads of a plain page (text, links, forms with their hidden
// fields and buttons), where relative addresses lead, and that it reports each page it loaded,
// a form's post by its action, with the form's fields as the body.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/web/PageDocument.hpp"
#include "platform/web/PageViewer.hpp"
#include "platform/web/WebRequest.hpp"

namespace {

using platform::PageBlock;
using platform::PageDocument;

constexpr const char* kPayPage = R"html(<!doctype html><html><head><title>Pay &amp; play</title>
<style>h1 { color: red }</style><script>document.write("<a href='/evil'>x</a>")</script></head>
<body><h1>Pebblecourt sandbox</h1><p>Amount:   <b>150</b> coins</p>
<form method="post" action="/cashfree/success_payment.php"><input type="hidden" name="session" value="s-42">
<button type="submit">Pay</button></form>
<form method="POST" action="/cashfree/payment_failed.php"><input type=hidden name=session value=s-42>
<input type="submit" value="Cancel"></form>
<a href="help.php?x=1">Help</a> <a href="javascript:alert(1)">Trap</a><!-- <a href="/hidden">no</a> --></body></html>)html";

TEST(PageViewerTest, APageReadsAsItsTextLinksAndFormButtons) {
    const auto page = PageDocument::parse(kPayPage, "http://127.0.0.1:8080/cashfree/pay.php?amount=150");
    EXPECT_EQ(page.title, "Pay & play");
    std::vector<std::pair<PageBlock::Kind, std::string>> shown;
    for (const auto& b : page.blocks) shown.emplace_back(b.kind, b.text);
    using K = PageBlock::Kind;
    const std::vector<std::pair<PageBlock::Kind, std::string>> expected{{K::Heading, "Pebblecourt sandbox"},
                                                                        {K::Text, "Amount: 150 coins"},
                                                                        {K::Button, "Pay"},
                                                                        {K::Button, "Cancel"},
                                                                        {K::Link, "Help"},
                                                                        {K::Text, "Trap"}};
    EXPECT_EQ(shown, expected) << "no script, style, comment or script link shows";
    ASSERT_EQ(page.forms.size(), 2u);
    EXPECT_EQ(page.forms[0].action, "http://127.0.0.1:8080/cashfree/success_payment.php");
    EXPECT_TRUE(page.forms[0].post);
    EXPECT_EQ(page.forms[1].fields, (std::vector<std::pair<std::string, std::string>>{{"session", "s-42"}}));
    EXPECT_EQ(page.blocks[4].href, "http://127.0.0.1:8080/cashfree/help.php?x=1");
}

TEST(PageViewerTest, AddressesResolveAgainstThePageAndOnlyHttpIsFollowed) {
    const std::string base = "https://pay.example/a/b/page.php?q=1#top";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/root.php", "https://pay.example/root.php"},
        {"next.php", "https://pay.example/a/b/next.php"},
        {"?q=2", "https://pay.example/a/b/page.php?q=2"},
        {"//cdn.example/x", "https://cdn.example/x"},
        {"http://other.example/y#frag", "http://other.example/y"},
        {"javascript:alert(1)", ""},
        {"data:text/html,hi", ""},
        {"mailto:a@b", ""},
    };
    for (const auto& [href, resolved] : cases) EXPECT_EQ(PageDocument::resolve(base, href), resolved) << href;
}

struct ViewerHost {
    platform::Device device;
    platform::PageViewer* viewer = nullptr;
    std::vector<std::shared_ptr<platform::WebRequest>> sent;
    std::vector<std::string> reported;
    std::vector<std::string> pages;  // answered in order

    ViewerHost() {
        device.build([&] { viewer = &device.createRoot("Page").addComponent<platform::PageViewer>(); });
        viewer->send = [this](const std::shared_ptr<platform::WebRequest>& request) {
            sent.push_back(request);
            if (pages.empty()) return request->finish(0, {}, "Could not connect");
            request->finish(200, pages.front(), {});
            pages.erase(pages.begin());
        };
        viewer->onPageLoaded = [this](const std::string& url) { reported.push_back(url); };
    }
};

TEST(PageViewerTest, EachLoadedPageIsReportedAndAFormPostsItsFieldsToItsAction) {
    ViewerHost host;
    host.pages = {kPayPage, "<h1>Payment received</h1>"};
    host.viewer->load("http://127.0.0.1:8080/cashfree/pay.php?amount=150");
    host.device.step();
    ASSERT_EQ(host.reported, std::vector<std::string>{"http://127.0.0.1:8080/cashfree/pay.php?amount=150"});
    host.viewer->submit(host.viewer->page().blocks[2]);  // Pay
    host.device.step();
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[1]->method(), "POST");
    EXPECT_EQ(host.sent[1]->formBody(), "session=s-42");
    EXPECT_EQ(host.reported.back(), "http://127.0.0.1:8080/cashfree/success_payment.php")
        << "a post is reported by its action, so the page can be matched exactly";
    EXPECT_EQ(host.viewer->page().blocks.at(0).text, "Payment received");

    // A page that cannot be loaded says so and reports nothing.
    host.viewer->load("http://127.0.0.1:8080/elsewhere");
    host.device.step();
    EXPECT_FALSE(host.viewer->error().empty());
    EXPECT_EQ(host.reported.size(), 2u);
}

}  // namespace
