/*
 * Answers the image picker with a picture from a folder, or with nothing on cancel. While the
 * component exists, the picker's chooser hook leads to open(), which lists the folder and builds
 * the rows; a tap or a cancel hides the panel and calls finish(). Rows are made in the order of
 * files_, so a row's position is also its file's index.
 */
#include "shell/FileChooser.hpp"

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/ImagePicker.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace shell {

using platform::ImagePicker;
using platform::setText;

void FileChooser::onCreate() {
    // The hook holds this component's pointer, so onDestroy must clear it before the component is
    // gone.
    device().service<ImagePicker>().chooser = [this](const std::string& heading) { open(heading); };
}

void FileChooser::onDestroy() { device().service<ImagePicker>().chooser = nullptr; }

void FileChooser::open(const std::string& heading) {
    setText(title, heading);
    // A folder typed earlier is kept; the start folder only fills an empty field.
    if (folder && folder->text().empty()) folder->setText(startFolder.string());
    platform::show(panel, true);
    list();
}

void FileChooser::list() {
    const std::filesystem::path where = folder ? std::filesystem::path(folder->text()) : startFolder;
    files_ = ImagePicker::imagesIn(where);
    showFiles();
    if (files_.empty())
        setText(note, "No PNG or JPEG pictures in this folder.");
    else if (files_.size() >= ImagePicker::kMaxListed)
        setText(note, platform::cat("The first ", files_.size(), " pictures of this folder."));
    else
        setText(note, platform::cat(files_.size(), files_.size() == 1 ? " picture." : " pictures."));
}

// One row per file, the list back at its first row.
void FileChooser::showFiles() {
    // The rows go before entries_ drops its pointers to them. Each root is dereferenced unchecked,
    // so makeEntry must always set it.
    for (const auto& entry : entries_) device().destroyImmediate(*entry.root);
    entries_.clear();
    if (!content || !makeEntry) return;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const int position = static_cast<int>(i);
        auto entry = makeEntry(*content, position);
        setText(entry.name, files_[i].filename().string());
        // The position is captured by value, as the loop variable is gone by the time of the tap.
        if (entry.button) entry.button->addListener([this, position] { choose(position); });
        entries_.push_back(entry);
    }
    if (listView) listView->fitContent();
}

void FileChooser::choose(int entry) {
    if (entry < 0 || entry >= static_cast<int>(files_.size())) return;
    platform::show(panel, false);
    device().service<ImagePicker>().finish(files_[entry]);
}

void FileChooser::cancel() {
    platform::show(panel, false);
    device().service<ImagePicker>().finish({});
}

}  // namespace shell
