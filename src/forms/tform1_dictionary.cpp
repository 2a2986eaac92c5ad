// Loading dictionaries into the to-learn list and saving either list. Each command opens its
// dialog in its remembered folder and remembers the folder it was left in.
//
// The process's current folder carries that state: a command first makes its remembered folder
// current (a folder that cannot be entered is ignored and the current one stays), opens its
// dialog there, and after a choice makes the chosen file's folder current, as a file dialog
// leaves it; what is current at the end becomes the remembered folder.
#include "tform1.h"

#include "dictionary_formats.h"
#include "file_drop.h"
#include "list_history.h"
#include "long_work.h"
#include "main_unit.h"

#include "core/formats/save_name.h"
#include "vcl/event_guard.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

namespace lexorin::forms {

namespace {

void enterFolder(const QString& folder) {
    if (!folder.isEmpty())
        QDir::setCurrent(folder);
}

void enterFolderOf(const QString& fileName) {
    enterFolder(QFileInfo(fileName).absolutePath());
}

// Every way a file comes in (the load dialog, the files named from outside, the files dropped on
// the window) loads it here: in the format its content (then its name) calls for, into the
// to-learn list, as one step of the undo history: the cards it appended, also those read before
// a failure, are taken back together. A load that appends nothing makes no step; a file of
// another program's format that gave no card says so.
//
// The file is read off the window's thread into a list of its own, after whatever long work
// came before it (LongWork); its cards join the to-learn list once it is read. A load cancelled
// meanwhile appends nothing and makes no step. `read` runs once the file was read without a
// failure.
void loadFile(TForm1& f, const QString& fileName, std::function<void()> read = {}) {
    struct Loaded {
        core::CardList cards;
        core::CardFormat format = core::CardFormat::Dictionary;
    };
    auto loaded = std::make_shared<Loaded>();
    // The file stays the one named now, whatever folder is current when it is read.
    const QString path =
        QDir::isRelativePath(fileName) ? QDir::current().absoluteFilePath(fileName) : fileName;
    LongWork::Task task;
    task.text = QStringLiteral("Загрузка файла «%1»…").arg(QFileInfo(fileName).fileName());
    task.work = [loaded, path](core::ReadWatch& watch) {
        loaded->format = LoadCards(loaded->cards, path, &watch);
    };
    task.done = [&f, loaded, fileName, read = std::move(read)](LongWork::Ending ending,
                                                               std::exception_ptr failure) {
        if (ending == LongWork::Ending::Cancelled)
            return;
        const int cards = loaded->cards.rowCount() - 1;
        f.history().load(std::move(loaded->cards));
        UpdateRemaining(f);
        if (failure)
            std::rethrow_exception(failure);
        if (read)
            read();
        if (loaded->format != core::CardFormat::Dictionary && cards == 0)
            vcl::showInformationBox(&f, noCardsMessage(fileName));
    };
    f.longWork().queue(std::move(task));
}

// Saves a list to a file the user chooses under a proposed free name, in the format of the file
// type chosen. The save dialog does not interrupt the drill; the list is written as it is once
// the dialog closes.
void saveList(TForm1& f, const vcl::StringGrid& list) {
    enterFolder(f.SaveDir);
    const std::filesystem::path here(QDir::currentPath().toStdU16String());
    f.SaveDialog1.fileName = QString::fromStdString(core::proposedSaveName(here));
    if (!f.SaveDialog1.Execute())
        return;
    enterFolderOf(f.SaveDialog1.fileName);
    SaveCards(list, f.SaveDialog1.fileName, saveFormatOf(f.SaveDialog1.filterIndex));
    f.SaveDir = QDir::currentPath();
}

} // namespace

// Appends a chosen dictionary (or a file of another program, as its content says) to the to-learn
// list. Opening the dialog stops the drill fully (OpenDialog1Show). A failure to read ends the
// command with its error and LoadDir unchanged; the cards of a dictionary read before it stay,
// a damaged file of another format appends nothing.
void TForm1::Mn3LoadClick() {
    enterFolder(LoadDir);
    if (OpenDialog1.Execute()) {
        enterFolderOf(OpenDialog1.fileName);
        // The folder is remembered once the file is read; the state check then looks at it, as
        // no input may follow.
        loadFile(*this, OpenDialog1.fileName, [this, folder = QDir::currentPath()] {
            LoadDir = folder;
            stateMaybeChanged();
        });
        return;
    }
    UpdateRemaining(*this);
    LoadDir = QDir::currentPath();
}

// Each file is read as the load dialog's choice is. A file that cannot be read shows its error
// box (a damaged file of another format appends nothing, the cards of a dictionary read before
// the failure stay), and the next file is read all the same. The drill stops fully first, as the
// load dialog stops it; no remembered folder changes.
void TForm1::OpenFiles(const QStringList& files) {
    if (files.isEmpty())
        return;
    ActStopFull.Execute();
    for (const QString& file : files)
        loadFile(*this, file);
}

void TForm1::ComeForward(const QStringList& files) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    vcl::guarded(this, [&] { OpenFiles(files); });
}

void TForm1::acceptFileDrops() {
    auto* drop = new FileDrop(this);
    drop->OnDrop = [this](const QStringList& files) {
        vcl::guarded(this, [&] { OpenFiles(files); });
    };
}

void TForm1::Mn3SaveClick() {
    saveList(*this, *StringGrid3);
}

void TForm1::Mn4SaveClick() {
    saveList(*this, *StringGrid4);
}

} // namespace lexorin::forms
