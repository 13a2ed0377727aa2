#pragma once
// Places under two caps, one in total and one per client address (open connections, password
// hashes in hand). A slot holds its place until it ends. Any thread.
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace server {

class AddressQuota : public std::enable_shared_from_this<AddressQuota> {
public:
    class Slot {
    public:
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&&) = delete;
        Slot(const Slot&) = delete;
        ~Slot();

    private:
        friend class AddressQuota;
        Slot(std::shared_ptr<AddressQuota> count, std::string address)
            : count_(std::move(count)), address_(std::move(address)) {}
        std::shared_ptr<AddressQuota> count_;
        std::string address_;
    };

    AddressQuota(std::size_t total, std::size_t perAddress) : totalCap_(total), perAddressCap_(perAddress) {}

    // Nothing when either cap is reached.
    std::optional<Slot> take(const std::string& address);
    std::size_t total() const;
    // The total cap is reached while the address still has its share.
    bool fullButFor(const std::string& address) const;

private:
    void give(const std::string& address);
    std::size_t heldBy(const std::string& address) const;  // with the mutex held

    std::size_t totalCap_;
    std::size_t perAddressCap_;
    mutable std::mutex mutex_;
    std::size_t total_ = 0;
    std::map<std::string, std::size_t, std::less<>> perAddress_;
};

}  // namespace server
