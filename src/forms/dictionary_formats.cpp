/*
 * Connects the main window's open and save dialogs to the card file formats. Filters are
 * '|'-separated pairs of text and patterns, extended after the dialog's own types. saveFormatOf
 * maps a chosen filter index back to a format. LoadCards lets core::loadAnyCardFile choose the
 * format and turns a CardFormatError into a runtime_error that names the file and line. SaveCards
 * sends Dictionary to SaveDict and every other format to core::saveCardFile.
 */
#include "dictionary_formats.h"

#include "main_unit.h"

#include "core/formats/card_file.h"
#include "core/formats/card_format_error.h"

#include <QFileInfo>

#include <filesystem>
#include <stdexcept>

namespace lexorin::forms {

namespace {

std::filesystem::path toPath(const QString& fileName) {
    // The path is built from the name's UTF-16 form, so no narrow conversion of the name happens
    // here.
    return std::filesystem::path(fileName.toStdU16String());
}

// The save dialog's types after its own two, in order, with the format each writes.
struct SaveType {
    const char* text;
    const char* patterns;
    core::CardFormat format;
};
constexpr SaveType kSaveTypes[] = {
    {"Словари KVTML (*.kvtml)", "*.kvtml", core::CardFormat::Kvtml},
    {"Таблицы с табуляцией (*.tsv)", "*.tsv", core::CardFormat::TabSeparated},
};
// The number of types the dialog's own filter holds before kSaveTypes.
constexpr int kGivenTypes = 2;

} // namespace

QString withLoadFormatTypes(const QString& filter) {
    // The load types are written out here and not taken from kSaveTypes, because they also include
    // Anki text and CSV, which the save list lacks.
    return filter + QStringLiteral("|Словари KVTML (*.kvtml)|*.kvtml"
                                   "|Экспорт Anki (*.txt)|*.txt"
                                   "|Таблицы с табуляцией (*.tsv *.tab)|*.tsv;*.tab"
                                   "|Таблицы CSV (*.csv)|*.csv");
}

QString withSaveFormatTypes(const QString& filter) {
    QString types = filter;
    for (const SaveType& type : kSaveTypes)
        types += '|' + QString::fromUtf8(type.text) + '|' + QString::fromUtf8(type.patterns);
    return types;
}

core::CardFormat saveFormatOf(int filterIndex) {
    // Example: index 3 gives 3 - 2 - 1 = 0, KVTML, and index 4 gives TabSeparated; indices 1, 2
    // and anything past 4 give Dictionary.
    const int added = filterIndex - kGivenTypes - 1;
    if (added >= 0 && added < static_cast<int>(std::size(kSaveTypes)))
        return kSaveTypes[added].format;
    return core::CardFormat::Dictionary;
}

core::CardFormat LoadCards(core::CardList& cards, const QString& fileName, core::ReadWatch* watch) {
    try {
        return core::loadAnyCardFile(toPath(fileName), cards, watch).format;
    } catch (const core::CardFormatError& error) {
        const QString text =
            QStringLiteral("Файл «%1» повреждён, строка %2: %3. Карточки из него не добавлены.")
                .arg(QFileInfo(fileName).fileName())
                .arg(error.line())
                .arg(QString::fromStdString(error.description()));
        // Only CardFormatError is caught here; any other exception passes through unchanged.
        throw std::runtime_error(text.toStdString());
    }
}

QString noCardsMessage(const QString& fileName) {
    return QStringLiteral("В файле «%1» нет ни одной карточки.")
        .arg(QFileInfo(fileName).fileName());
}

void SaveCards(const vcl::StringGrid& list, const QString& fileName, core::CardFormat format) {
    if (format == core::CardFormat::Dictionary)
        SaveDict(list, fileName);
    else
        core::saveCardFile(toPath(fileName), format, list.list());
}

} // namespace lexorin::forms
