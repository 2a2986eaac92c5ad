/*
 * Converts "text|patterns" filter strings into Qt name filters and shows Qt's font, colour and
 * widget-based file dialogs; ScriptedDialogs answers the same calls from a queue. The components
 * go through DialogComponent::run, which wraps a backend call with OnShow and OnClose, and copy a
 * confirmed answer back into their public fields. For the file dialogs, FileDialog::execute builds
 * a FileDialogRequest from its fields. QtDialogs::chooseFile turns the 1-based filterIndex into
 * Qt's filter and combo selection, keeps the default suffix in step with the type shown, and
 * reports the shown type back counted from 1.
 */
#include "dialogs.h"

#include "font_color_dialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QStringList>
#include <QTreeView>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace lexorin::vcl {

// Parts are taken in pairs. "Text|*.txt|All|*.*" gives two types, while "A|*.a|B" gives one,
// because i + 1 must still be inside the list.
QList<FileType> fileTypes(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<FileType> types;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        types.append({parts.at(i), parts.at(i + 1)});
    return types;
}

QString qtNameFilter(const FileType& type) {
    QStringList patterns;
    for (const QString& pattern : type.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        patterns.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return type.text + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace {

// A file dialog's size that shows the file list's columns (name, size, type, date changed) and
// the places beside it, as far as the screen of the window it opens over allows.
constexpr QSize kFileDialogSize(900, 560);
constexpr int kPlacesWidth = 170;
// The name column takes what the other columns leave of the list's width, but no less.
constexpr int kNameColumnMin = 150;

} // namespace

// The dialog opens over its window (as every dialog with a parent does) at a size that shows
// its columns; the size, type and date columns take the width their texts need once the folder
// is read, and the name column the rest, so that no column lies beyond the list's right edge.
void showColumnsWhole(QFileDialog& dialog, const QWidget* parent) {
    // Capped at nine tenths of the available screen. An available area of 1280x600 bounds the size
    // to 900x540.
    QSize size = kFileDialogSize;
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    // The splitter, tree view and model are looked up among the dialog's children. Without the
    // view or model, the dialog keeps its new size but its columns are left as they are.
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({kPlacesWidth, size.width() - kPlacesWidth});
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model)
        return;
    // This runs each time the model finishes reading a folder, so moving to another folder fits
    // the columns again.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        QHeaderView* header = view->header();
        int others = 0;
        for (int column = 1; column < header->count(); ++column) {
            view->resizeColumnToContents(column);
            others += header->sectionSize(column);
        }
        // With a 700-pixel viewport and 330 pixels of other columns, the name column gets 370.
        // With 600 pixels of other columns, rest is 100 and the minimum of 150 applies.
        const int rest = view->viewport()->width() - others;
        header->resizeSection(0, std::max(kNameColumnMin, rest));
    });
}

// Examples: "*.kvtml;*.txt" gives "kvtml". "*.*" leaves the extension "*", so defaultExt is used.
// "data*" does not start with "*.", so defaultExt is used. An empty defaultExt gives nothing even
// for "*.kvtml".
QString defaultSuffixFor(const FileType& type, const QString& defaultExt) {
    if (defaultExt.isEmpty())
        return {};
    const QString first = type.patterns.section(QLatin1Char(';'), 0, 0).trimmed();
    if (!first.startsWith(QLatin1String("*.")))
        return defaultExt;
    const QString extension = first.mid(2);
    const bool concrete = !extension.isEmpty() && !extension.contains(QLatin1Char('*')) &&
                          !extension.contains(QLatin1Char('?'));
    return concrete ? extension : defaultExt;
}

std::optional<Font> QtDialogs::chooseFont(QWidget* parent, const Font& initial) {
    FontColorDialog dialog(parent);
    dialog.setCurrentFont(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.currentFont();
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* parent, const QColor& initial) {
    // getColor returns an invalid colour when cancelled, which is how cancelling is told apart
    // here.
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<FileDialogChoice> QtDialogs::chooseFile(QWidget* parent,
                                                      const FileDialogRequest& request) {
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    QFileDialog dialog(parent);
    // The widget-based dialog is what has the child combo box, tree view and splitter that the
    // lookups below rely on.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets a typed name be accepted even when no such file exists, in the open dialog too.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(request.dir);

    const QList<FileType> types = fileTypes(request.filter);
    QStringList filters;
    for (const FileType& type : types)
        filters.append(qtNameFilter(type));
    // The 1-based index is clamped to the types and made 0-based: with three types, 0 gives 0 and
    // 7 gives 2.
    const qsizetype offered = std::clamp<qsizetype>(request.filterIndex, 1, filters.size()) - 1;
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The dialog keeps its filters with their blanks closed up: select by what it keeps.
        dialog.selectNameFilter(dialog.nameFilters().value(offered));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    // The list of file types shows each type by its own text alone, runs of blanks and all (Qt
    // closes up blanks and adds the patterns). The dialog picks the patterns by position, so
    // the labels are free to change.
    auto* typeBox = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // Labels are replaced only when the combo holds exactly one entry per type, so that position i
    // matches types[i].
    if (typeBox && typeBox->count() == types.size()) {
        for (int i = 0; i < typeBox->count(); ++i)
            typeBox->setItemText(i, types.at(i).text);
    }

    showColumnsWhole(dialog, parent);
    // A name typed without an extension gets that of the file type shown.
    const auto suffixFor = [&types, &request](qsizetype index) {
        return index >= 0 && index < types.size()
                   ? defaultSuffixFor(types.at(index), request.defaultExt)
                   : request.defaultExt;
    };
    dialog.setDefaultSuffix(suffixFor(offered));
    // The combo index is used when the combo is found, because its labels no longer match the
    // filter texts. Otherwise the selected filter's text is looked up among the name filters.
    if (typeBox) {
        QObject::connect(
            typeBox, &QComboBox::currentIndexChanged, &dialog,
            [&dialog, suffixFor](int index) { dialog.setDefaultSuffix(suffixFor(index)); });
    } else {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, suffixFor](const QString& filter) {
                             dialog.setDefaultSuffix(
                                 suffixFor(dialog.nameFilters().indexOf(filter)));
                         });
    }

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // An empty first path is treated the same as a cancel.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    // Turned back to 1-based; a position that cannot be found is reported as 1.
    const int shown =
        typeBox ? typeBox->currentIndex()
                : static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    return FileDialogChoice{chosen.first(), shown < 0 ? 1 : shown + 1};
}

// whileOpen is not run here; take runs it when this answer is used.
void ScriptedDialogs::push(Answer answer, std::function<void()> whileOpen) {
    m_queue.emplace_back(std::move(answer), std::move(whileOpen));
}

ScriptedDialogs::Answer ScriptedDialogs::take(std::initializer_list<std::size_t> expected,
                                              const char* dialog) {
    if (m_queue.empty())
        throw std::logic_error(std::string("ScriptedDialogs: no answer queued for the ") + dialog +
                               " dialog");
    // The variant index is checked before anything is popped, so a mismatch throws and leaves the
    // queue as it was. The alternatives are 0 font, 1 colour, 2 file name, 3 FileDialogChoice.
    if (std::find(expected.begin(), expected.end(), m_queue.front().first.index()) ==
        expected.end())
        throw std::logic_error(std::string("ScriptedDialogs: the next answer is not for the ") +
                               dialog + " dialog");
    auto [answer, whileOpen] = std::move(m_queue.front());
    m_queue.pop_front();
    ++m_asked;
    // The answer has already been removed and counted, so a dialog asked from within whileOpen
    // takes the next answer.
    if (whileOpen)
        whileOpen();
    return answer;
}

std::optional<Font> ScriptedDialogs::chooseFont(QWidget*, const Font&) {
    return std::get<std::optional<Font>>(take({0}, "font"));
}

std::optional<QColor> ScriptedDialogs::chooseColor(QWidget*, const QColor&) {
    return std::get<std::optional<QColor>>(take({1}, "colour"));
}

std::optional<FileDialogChoice> ScriptedDialogs::chooseFile(QWidget*,
                                                            const FileDialogRequest& request) {
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    // Both a bare name and a whole choice fit a file dialog. The request is recorded only after
    // take has succeeded.
    const Answer answer = take({2, 3}, save ? "save" : "open");
    m_fileRequests.push_back(request);
    if (const auto* choice = std::get_if<std::optional<FileDialogChoice>>(&answer))
        return *choice;
    const auto& name = std::get<std::optional<QString>>(answer);
    if (!name)
        return std::nullopt;
    // A bare name keeps the file type that was offered.
    return FileDialogChoice{*name, request.filterIndex};
}

DialogBackend& DialogComponent::backend() const {
    if (m_backend)
        return *m_backend;
    // Without a backend set, one QtDialogs made on first use serves every component.
    static QtDialogs qtDialogs;
    return qtDialogs;
}

bool FontDialog::Execute() {
    // The font changes only on confirm; run calls OnClose either way.
    return run([this](DialogBackend& dialogs) {
        const std::optional<Font> chosen = dialogs.chooseFont(owner(), font);
        if (chosen)
            font = *chosen;
        return chosen.has_value();
    });
}

bool ColorDialog::Execute() {
    return run([this](DialogBackend& dialogs) {
        const std::optional<QColor> chosen = dialogs.chooseColor(owner(), color);
        if (chosen)
            color = *chosen;
        return chosen.has_value();
    });
}

bool FileDialog::execute(FileDialogRequest::Kind kind) {
    return run([&](DialogBackend& dialogs) {
        FileDialogRequest request;
        request.kind = kind;
        request.dir = initialDir.isEmpty() ? QDir::currentPath() : initialDir;
        request.fileName = fileName;
        const QFileInfo named(fileName);
        // A fileName holding a folder moves the dialog there: "/data/words.txt" gives the folder
        // "/data" and the name "words.txt". A bare "words.txt" keeps initialDir or the current
        // folder.
        if (!fileName.isEmpty() && named.fileName() != fileName) {
            request.dir = named.absolutePath();
            request.fileName = named.fileName();
        }
        request.filter = filter;
        request.filterIndex = filterIndex;
        request.defaultExt = defaultExt;
        const std::optional<FileDialogChoice> chosen = dialogs.chooseFile(owner(), request);
        if (chosen) {
            // The stored name keeps its folder, so the next Execute opens in that folder through
            // the branch above.
            fileName = chosen->fileName;
            filterIndex = chosen->filterIndex;
        }
        return chosen.has_value();
    });
}

} // namespace lexorin::vcl
