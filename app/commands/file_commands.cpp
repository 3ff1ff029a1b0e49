#include "app/commands/file_commands.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/shell/find_mode.h"
#include "app/shell/view_layout.h"
#include "engine/codecs/failure_text.h"
#include "engine/codecs/file_lock.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/save_format.h"

namespace tessary {

namespace {

// A failed decode empties its slot, so a new picture is decoded beside
// workImage and only moved into it once it is whole. The picture it replaces
// stays in the history, path and all, where it has changes not saved.
bool takeIncomingImage(Shell& shell, bool decoded) {
    ImageStore& images = shell.state.images;
    if (decoded) {
        const bool keep = hasUnsavedChanges(shell);
        images.swap(incomingImage, workImage);
        if (keep)
            shell.history.keepReplaced(std::move(*images.image(incomingImage)),
                                       shell.state.currentPath);
        else
            shell.history.clear();
    }
    images.clear(incomingImage);
    return decoded;
}

bool loadReplacingWorkImage(Shell& shell, const std::string& path, FileFailure* failure) {
    ImageStore& images = shell.state.images;
    images.clear(incomingImage);
    return takeIncomingImage(shell, loadImage(images, incomingImage, path, failure));
}

// What the window says when a save fails; a name ending in .gif is refused
// for its format alone, which the user can mend by choosing another name.
void showCantWrite(Shell& shell, const std::string& path, ImageFormat format,
                   const FileFailure& failure) {
    if (format == ImageFormat::Gif)
        return shell.platform.showError("can't write " + path + ": GIF is read-only; save as .png");
    shell.platform.showFailure("can't write " + path, failureText(failure));
}

// Each picture with unsaved changes into a recovery file: the one being
// edited and those its history holds for an Open or a Paste over them.
void keepUnsavedPicture(Shell& shell) {
    const std::string folder = recoveryFolder();
    const std::time_t now = std::time(nullptr);
    auto keep = [&](const Image& picture, const std::string& path) {
        std::string error;
        if (!writeRecoveryFile(folder, picture, path, now, &error))
            // The program ends all the same, without a box to wait for.
            std::fprintf(stderr, "tessary: can't keep the unsaved picture: %s\n", error.c_str());
    };
    // The one shown first: its file's name then sorts after the others', so
    // the next start restores it last, shown, with them behind it to undo.
    if (hasUnsavedChanges(shell))
        keep(*imageRef(shell.state.images, workImage), shell.state.currentPath);
    for (const EditHistory::HeldPicture& held : shell.history.unsavedHeldPictures())
        keep(held.picture, held.path);
}

// What the question at the next start says of a kept picture.
std::string restoreQuestion(const KeptPicture& kept) {
    const std::time_t when = std::time_t(kept.keptAt);
    std::tm parts{};
    localtime_r(&when, &parts);
    char time[64];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &parts);
    const std::string picture =
        kept.path.empty() ? "A pasted picture, not saved to any file," : kept.path + ", not saved,";
    return picture + " was kept when Tessary ended on " + time +
           ".\nRestore it to go on where you left off, or discard it.";
}

}  // namespace

void openImageFile(Shell& shell, const std::string& path) {
    FileFailure failure;
    if (!loadReplacingWorkImage(shell, path, &failure)) {
        shell.platform.showFailure("can't read " + path, failureText(failure));
        return;
    }
    fitToOpenedPicture(shell);
    shell.state.currentPath = path;
    shell.history.markSaved();
}

bool hasUnsavedChanges(const Shell& shell) {
    const Image* picture = imageRef(shell.state.images, workImage);
    return picture && !picture->drawOnly && shell.history.unsaved();
}

void openCommand(Shell& shell) {
    const std::string path = shell.platform.chooseFileToOpen();
    if (path.empty()) return;
    openImageFile(shell, path);
    shell.redrawCanvas();
}

void saveCommand(Shell& shell) {
    const std::string& path = shell.state.currentPath;
    if (path.empty()) return saveAsCommand(shell);
    // A tessary-cli --in-place run on the same file holds its lock until it
    // has saved; the window says so instead of freezing until then, and the
    // picture stays open and unsaved for the user to save again.
    const FileLock lock(path, FileLock::DontWait);
    if (lock.busy())
        return shell.platform.showError(path + " is being written by another program: " +
                                        "save again when it is done");
    const ImageFormat format = saveFormatFor(path);
    FileFailure failure;
    if (!saveImage(shell.state.images, workImage, path, format, 0, &failure))
        return showCantWrite(shell, path, format, failure);
    shell.history.markSaved();
}

std::string savePathFor(const std::string& chosen, ImageFormat chosenType) {
    if (!extensionOf(chosen).empty()) return chosen;
    // "photo." has no extension either; it becomes photo.png, not photo..png.
    const std::string extension = extensionGivenBy(saveFilterFor(chosenType));
    return chosen + (chosen.ends_with('.') ? extension : "." + extension);
}

SaveDialogStart saveDialogStartFor(const std::string& currentPath) {
    if (currentPath.empty()) return {};
    const std::size_t slash = currentPath.find_last_of('/');
    return {folderOf(currentPath),
            slash == std::string::npos ? currentPath : currentPath.substr(slash + 1),
            saveFilterFor(saveFormatFor(currentPath)).format};
}

void saveAsCommand(Shell& shell) {
    const Image* picture = imageRef(shell.state.images, workImage);
    if (!picture || picture->drawOnly) return;
    const SaveChoice choice =
        shell.platform.chooseFileToSave(saveDialogStartFor(shell.state.currentPath));
    const std::string& chosen = choice.path;
    if (chosen.empty()) return;
    const std::string path = savePathFor(chosen, choice.format);
    // The dialog asked about the name typed; the name written may be another.
    std::error_code error;
    if (path != chosen && std::filesystem::exists(path, error) && !shell.platform.confirmReplace(path))
        return;
    const ImageFormat format = saveFormatFor(path);
    FileFailure failure;
    if (!saveImage(shell.state.images, workImage, path, format, 0, &failure)) {
        showCantWrite(shell, path, format, failure);
        return;
    }
    shell.state.currentPath = path;
    shell.history.markSaved();
}

void copyCommand(Shell& shell) {
    if (const Image* picture = imageRef(shell.state.images, workImage))
        shell.platform.copyPicture(*picture);
}

void pasteCommand(Shell& shell) {
    const auto bytes = shell.platform.clipboardPicture();
    if (!bytes) return;
    ImageStore& images = shell.state.images;
    FileFailure failure;
    images.clear(incomingImage);
    if (!takeIncomingImage(shell, decodeImageBytes(images, incomingImage, bytes->data(),
                                                   bytes->size(), &failure))) {
        shell.platform.showFailure("can't read clipboard", failureText(failure));
        return;
    }
    fitToOpenedPicture(shell);
    shell.state.currentPath.clear();
    shell.redrawCanvas();
}

void shutdown(Shell& shell) {
    // A search still running ends soon rather than keep the program alive.
    stopSearching(shell);
    keepUnsavedPicture(shell);
    shell.state.images = ImageStore();
    shell.history.clear();
    shell.platform.quit();
}

void offerKeptPictures(Shell& shell) {
    bool restored = false;
    for (const std::string& file : recoveryFiles(recoveryFolder())) {
        RecoveryRead read = readRecoveryFile(file);
        if (!read.kept) {
            shell.platform.showFailure("can't restore the unsaved picture kept in " + file,
                                       read.problem + ", so it is removed");
        } else if (shell.platform.askToRestore(restoreQuestion(*read.kept))) {
            ImageStore& images = shell.state.images;
            images.put(incomingImage, std::move(read.kept->picture));
            takeIncomingImage(shell, true);
            fitToOpenedPicture(shell);
            // Save writes over the file it came from, and it counts as unsaved
            // until then.
            shell.state.currentPath = std::move(read.kept->path);
            restored = true;
        }
        std::remove(file.c_str());
    }
    if (restored) shell.redrawCanvas();
}

}  // namespace tessary
