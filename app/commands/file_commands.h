#pragma once

#include <string>

#include "app/shell/shell.h"
#include "app/recovery/recovery_file.h"
#include "app/shell/save_dialog.h"
#include "app/shell/view_layout.h"
#include "engine/codecs/folder_of.h"

namespace tessary {

// The commands that bring a picture in or send it out: the files of the File
// menu and the clipboard.

// Reads the picture at `path` into workImage and fits the window and the
// canvas to it; the caller repaints. A file that can't be read or decoded
// changes nothing but showing "can't read " and the path: the picture on
// screen, its history, the path Save writes to and the window all stay as
// they were. A picture with unsaved changes that the new one replaces stays
// in the history, so that undo brings it back.
void openImageFile(Shell& shell, const std::string& path);

// Whether the picture being edited has changes that its file (if it has one)
// doesn't hold.
bool hasUnsavedChanges(const Shell& shell);

// File > Open: the open dialog, then openImageFile and a repaint; nothing when
// the dialog is cancelled.
void openCommand(Shell& shell);

// File > Save: writes workImage over the file it was opened from, in the
// format that file's extension names. A picture without a file, as a pasted
// one, is saved as Save As saves it; nothing happens without a picture.
// Escape and Quit end the program without asking, so a save that fails says
// so ("can't write " and the path) rather than losing the work silently.
void saveCommand(Shell& shell);

// The name a picture chosen in the save dialog is written under: a name
// without an extension gets the one of the type chosen with it (PNG's when
// none is), so that Save goes on writing the same format to it.
std::string savePathFor(const std::string& chosen, ImageFormat chosenType = ImageFormat::Png);

// Where the save dialog starts for the picture being edited: in its file's
// folder, with that file's name and the type Save writes it in; a picture
// without a file starts where the program did, unnamed, as PNG.
SaveDialogStart saveDialogStartFor(const std::string& currentPath);

// File > Save As: the save dialog, then a save by the same rules as Save to
// the chosen name, which becomes the file Save writes to. A save that fails
// says so ("can't write " and the name) and changes nothing. Nothing happens
// when the dialog is cancelled or there is no picture that could be saved.
void saveAsCommand(Shell& shell);

// Ctrl+C: the picture onto the clipboard; nothing without a picture.
void copyCommand(Shell& shell);

// Ctrl+V: the clipboard's picture becomes the picture being edited, as if
// opened from a file that doesn't exist yet: the window fits it, and Save
// asks for a name as Save As does. The picture it replaces stays in the
// history as opening keeps it. A clipboard without a picture changes
// nothing; one whose picture can't be decoded, or is larger than the engine
// takes, says "can't read clipboard" and changes nothing either.
void pasteCommand(Shell& shell);

// Quit, Escape and closing the window: frees the pictures and ends the
// program with exit code 0. Nothing is asked, and a picture with unsaved
// changes is kept first for the next start to offer back; a state folder
// that can't be written is told on standard error only, and the program
// ends all the same.
void shutdown(Shell& shell);

// At start: each picture kept by an earlier run is offered back, oldest
// first, naming its file and when it was kept, and its file is removed
// whatever the answer. Restored, it opens as it
// was, with its file for Save to write over, and counts as unsaved; a
// picture it replaces stays in the history as after Open. A kept file that
// is cut short, damaged, from a newer version or not one of ours is never
// opened: a message says so and it is removed.
void offerKeptPictures(Shell& shell);

}  // namespace tessary
