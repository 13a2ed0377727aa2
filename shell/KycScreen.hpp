#pragma once
// The identity documents: the front and back of the Aadhaar card and the PAN card, each chosen
// with the image picker, shown at its own proportions inside its slot, and sent together as
// Base64 PNG or JPEG text in one form.
#include <array>
#include <memory>
#include <string>

#include "platform/Component.hpp"
#include "platform/Geometry.hpp"

namespace backend {
class APIManager;
}
namespace platform {
class Dialog;
class Image;
class WebRequest;
}  // namespace platform

namespace shell {

class KycScreen : public platform::Component {
public:
    // The slots in the order of their titles: Aadhaar front, PAN card, Aadhaar back.
    static constexpr int kSlots = 3;
    static constexpr std::array<const char*, kSlots> kTitles{"Choose the Aadhaar front", "Choose the PAN card",
                                                             "Choose the Aadhaar back"};
    static constexpr std::array<const char*, kSlots> kFields{"aadhar_first", "pan_card", "aadhar_second"};

    // Set by the scene; each may be absent.
    backend::APIManager* api = nullptr;
    std::array<platform::Image*, kSlots> pictures{};
    platform::Dialog* dialog = nullptr;
    platform::SceneObject* loading = nullptr;

    void choose(int slot);
    void upload();
    bool chosen(int slot) const { return !bytes_[slot].empty(); }

protected:
    void onCreate() override;
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    void take(int slot, const std::string& bytes);
    void tell(const std::string& text, bool success);
    std::array<std::string, kSlots> bytes_;
    std::array<platform::Vec2, kSlots> slotSizes_{};  // each picture's box as the scene laid it out
    std::shared_ptr<platform::WebRequest> sent_;
};

}  // namespace shell
