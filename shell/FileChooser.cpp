/*
 * Serves the ImagePicker's requests with a panel of buttons, where button i stands for files_[i].
 * open() shows the panel and list() fills it; choose() and cancel() both hide it and report
 * through finish().
 */
#include "shell/FileChooser.hpp"

#include "platform/Device.hpp"
#include "platform/ImagePicker.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace shell {

using platform::ImagePicker;
using platform::setText;

void FileChooser::onCreate() {
    device().service<ImagePicker>().chooser = [this](const std::string& heading) { open(heading); };
}

// The callback holds this component's address, so it must go when the component does.
void FileChooser::onDestroy() { device().service<ImagePicker>().chooser = nullptr; }

void FileChooser::open(const std::string& heading) {
    setText(title, heading);
    // A folder typed earlier is kept for the next opening.
    if (folder && folder->text().empty()) folder->setText(startFolder.string());
    platform::show(panel, true);
    list();
}

void FileChooser::list() {
    const std::filesystem::path where = folder ? std::filesystem::path(folder->text()) : startFolder;
    files_ = ImagePicker::imagesIn(where);
    // With 8 entries and 3 files, buttons 3 to 7 are hidden; with 12 files the note reads "The
    // first 8 of 12 pictures."
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool shown = i < files_.size();
        platform::show(entries[i].button, shown);
        if (shown) setText(entries[i].name, files_[i].filename().string());
    }
    if (files_.empty())
        setText(note, "No PNG or JPEG pictures in this folder.");
    else if (files_.size() > entries.size())
        setText(note, platform::cat("The first ", entries.size(), " of ", files_.size(), " pictures."));
    else
        setText(note, "");
}

void FileChooser::choose(int entry) {
    if (entry < 0 || entry >= static_cast<int>(files_.size())) return;
    platform::show(panel, false);
    device().service<ImagePicker>().finish(files_[entry]);
}

void FileChooser::cancel() {
    platform::show(panel, false);
    // An empty path stands for no choice.
    device().service<ImagePicker>().finish({});
}

}  // namespace shell
