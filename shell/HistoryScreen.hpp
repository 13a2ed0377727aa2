#pragma once
// The history of the player's coins in three tabs: credits, debits (with whom a transfer went
// to) and withdrawals, each row as the server wrote it, newest first, a page at a time.
#include <array>
#include <functional>

#include "backend/WalletClient.hpp"
#include "shell/MoneyScreen.hpp"

namespace platform {
class Image;
class ScrollView;
}  // namespace platform

namespace shell {

class HistoryScreen : public MoneyScreen {
public:
    using RowMaker = std::function<void(platform::SceneObject& parent, int index, const backend::HistoryRow& row,
                                        backend::HistoryKind kind)>;

    std::array<platform::Image*, 3> tabs{};  // credits, debits, withdrawals
    platform::SceneObject* content = nullptr;
    platform::ScrollView* scroll = nullptr;
    platform::SceneObject* infoPanel = nullptr;  // no records
    platform::SceneObject* moreButton = nullptr;
    RowMaker makeRow;

    void OnPaymentHistory();
    void open(backend::HistoryKind kind);
    void more();
    backend::HistoryKind kind() const { return kind_; }
    int rows() const { return rows_; }

protected:
    void onEnable() override;

private:
    platform::Task awaitPage(Request request, backend::HistoryKind kind);
    backend::HistoryKind kind_ = backend::HistoryKind::Withdrawals;
    int page_ = 1;
    int rows_ = 0;
};

}  // namespace shell
