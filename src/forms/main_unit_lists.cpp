// The lists' routines: loading and saving a dictionary into a grid, a grid's font.
#include "grid_func.h"
#include "main_unit.h"

#include "core/formats/dictionary.h"

#include <QFontInfo>

#include <cmath>
#include <filesystem>

namespace lexorin::forms {

namespace {
// Builds the path from the name's UTF-16 code units, so that names outside ASCII are not narrowed
// through a local encoding.
std::filesystem::path toPath(const QString& fileName) {
    return std::filesystem::path(fileName.toStdU16String());
}
} // namespace

core::LoadReport LoadDict(vcl::StringGrid& list, const QString& fileName) {
    const auto path = toPath(fileName);
    core::LoadReport report;
    // The reader fills the grid's own cards inside modify; an exception it throws passes on to the
    // caller.
    list.modify([&](core::CardList& cards) { report = core::loadDictionary(path, cards); });
    return report;
}

void SaveDict(const vcl::StringGrid& list, const QString& fileName) {
    core::saveDictionary(toPath(fileName), list.list());
}

void SaveDictIfChanged(const vcl::StringGrid& list, const QString& fileName) {
    core::saveDictionaryIfChanged(toPath(fileName), list.list());
}

void SetGridFont(vcl::StringGrid& list, const QFont& font) {
    list.setFont(font);
    // A font sized in pixels reports no point size, so the resolved font's size is used; for
    // example, 10.6 points rounds to 11, making rows 22 high.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    list.setDefaultRowHeight(2 * static_cast<int>(std::lround(points)));
}

} // namespace lexorin::forms
