#pragma once
// The desktop's picture chooser inside the game: the picture files of a folder the player
// names (the home folder at first), one row each in a list that scrolls; a tap answers the
// image picker.
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/Component.hpp"

namespace platform {
class Button;
class InputField;
class SceneObject;
class ScrollView;
class Text;
}  // namespace platform

namespace shell {

class FileChooser : public platform::Component {
public:
    // One file's row as the scene makes it.
    struct Entry {
        platform::SceneObject* root = nullptr;
        platform::Button* button = nullptr;
        platform::Text* name = nullptr;
    };

    // Set by the scene; each may be absent. The component lives outside its hidden panel, so
    // that it answers the picker from the start.
    platform::SceneObject* panel = nullptr;
    platform::Text* title = nullptr;
    platform::InputField* folder = nullptr;
    platform::Text* note = nullptr;
    platform::SceneObject* content = nullptr;  // the rows
    platform::ScrollView* listView = nullptr;  // scrolls the rows when the files run past it
    std::function<Entry(platform::SceneObject& content, int position)> makeEntry;
    std::filesystem::path startFolder;

    // Lists the folder typed.
    void list();
    void choose(int entry);
    void cancel();
    const std::vector<Entry>& entries() const { return entries_; }

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void open(const std::string& heading);
    void showFiles();
    std::vector<std::filesystem::path> files_;
    std::vector<Entry> entries_;
};

}  // namespace shell
