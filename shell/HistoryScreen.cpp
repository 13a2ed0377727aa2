/*
 * Lists one kind of the player's records, a page at a time. open() resets the kind, the page and
 * the row count, empties the list and asks for page 1; more() asks for the next page, and
 * awaitPage() adds the rows of either. rows_ runs on across pages, so the index given to makeRow
 * continues where the last page ended.
 */
#include "shell/HistoryScreen.hpp"

#include "backend/JsonAnswer.hpp"
#include "platform/Device.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

using backend::HistoryKind;

namespace {
constexpr platform::Colour kChosenTab{0.45f, 0.95f, 0.5f, 1};
constexpr platform::Colour kOtherTab{1, 1, 1, 1};
}  // namespace

void HistoryScreen::onEnable() { OnPaymentHistory(); }

void HistoryScreen::OnPaymentHistory() { open(HistoryKind::Withdrawals); }

void HistoryScreen::open(HistoryKind kind) {
    kind_ = kind;
    page_ = 1;
    rows_ = 0;
    // Rows are cleared first, so a tab opened twice shows each record once.
    if (content)
        while (!content->children().empty()) device().destroyImmediate(*content->children().back());
    // Tabs count from 0 and kinds from 1, so tab 2 belongs to the kind with value 3.
    for (int t = 0; t < 3; ++t)
        if (tabs[t]) tabs[t]->colour = t + 1 == static_cast<int>(kind) ? kChosenTab : kOtherTab;
    platform::show(infoPanel, false);
    platform::show(moreButton, false);
    if (isGuest()) return;
    loading(true);
    // An answer still awaited for another tab must not add its rows to this list, so older
    // sequences stop before the new one starts.
    stopAllSequences();
    startSequence(awaitPage(send(backend::WalletClient::history(settings(), uid(), kind, page_)), kind));
}

void HistoryScreen::more() {
    ++page_;
    loading(true);
    startSequence(awaitPage(send(backend::WalletClient::history(settings(), uid(), kind_, page_)), kind_));
}

platform::Task HistoryScreen::awaitPage(Request request, HistoryKind kind) {
    co_await platform::until([&request] { return request->done(); });
    loading(false);
    if (request->failed()) co_return say(kUnreachable);
    const auto rows = backend::WalletClient::readHistory(request->body(), kind);
    if (!rows) co_return say("The history could not be read.");
    // An empty page means no records only when nothing is listed yet.
    if (rows->empty() && rows_ == 0) platform::show(infoPanel, true);
    for (const auto& row : *rows) {
        if (makeRow && content) makeRow(*content, rows_, row, kind);
        ++rows_;
    }
    const auto answer = backend::JsonAnswer::parse(request->body());
    // An unreadable answer or a missing "more" hides the button.
    platform::show(moreButton, answer && answer->field("more") == "True");
    if (scroll && page_ == 1) scroll->fitContent();
}

}  // namespace shell
