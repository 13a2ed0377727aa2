// The wallet's readings of server answers: any text through every reader; what is read holds
// only amounts that are amounts (never negative), a daily day inside the week and a wheel
// whose sectors are listed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backend/JsonAnswer.hpp"
#include "backend/WalletClient.hpp"

using backend::HistoryKind;
using backend::WalletClient;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto kind : {HistoryKind::Credits, HistoryKind::Debits, HistoryKind::Withdrawals})
        (void)WalletClient::readHistory(text, kind);
    for (const auto& plan : WalletClient::readPlans(text))
        if (plan.price <= 0 || plan.coins <= 0) std::abort();
    if (const auto state = WalletClient::readRewards(text)) {
        if (state->dailyDay < 1 || state->dailyDay > 7 || state->nextFreeSpin < 0) std::abort();
        for (const auto& amount : state->dailyRewards)
            if (amount.isNegative()) std::abort();
    }
    const auto draw = WalletClient::readDraw(text);
    if (draw.amount.isNegative() || (draw.balance && draw.balance->isNegative())) std::abort();
    if (const auto answer = backend::JsonAnswer::parse(text)) {
        if (const auto total = WalletClient::readTotal(*answer); total && total->isNegative()) std::abort();
        (void)WalletClient::readMinimumWithdrawal(*answer);
    }
    (void)WalletClient::readUsers(text);
    (void)WalletClient::readUid(text);
    (void)WalletClient::readReferred(text);
    (void)WalletClient::readFlat(text, backend::success::withdrawal);
    (void)WalletClient::readRecord(text, backend::success::otp);
    if (const auto answer = backend::JsonAnswer::parse(text)) (void)WalletClient::readBalances(*answer);
    return 0;
}
