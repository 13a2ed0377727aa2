#pragma once
// The desktop's picture chooser inside the game: the picture files of a folder the player
// names (the home folder at first), one button each; a tap answers the image picker.
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/Component.hpp"

namespace platform {
class InputField;
class SceneObject;
class Text;
}  // namespace platform

namespace shell {

class FileChooser : public platform::Component {
public:
    static constexpr int kShown = 8;

    // Set by the scene; each may be absent. The component lives outside its hidden panel, so
    // that it answers the picker from the start.
    platform::SceneObject* panel = nullptr;
    platform::Text* title = nullptr;
    platform::InputField* folder = nullptr;
    platform::Text* note = nullptr;
    struct Entry {
        platform::SceneObject* button = nullptr;
        platform::Text* name = nullptr;
    };
    std::vector<Entry> entries;
    std::filesystem::path startFolder;

    void list();
    void choose(int entry);
    void cancel();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void open(const std::string& heading);
    std::vector<std::filesystem::path> files_;
};

}  // namespace shell
