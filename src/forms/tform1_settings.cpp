// The settings page's handlers, the window position, and the state files read at start-up and
// written at close (data.dat, position.dat, dir.dat, speech).
#include "tform1.h"

#include "design.h"
#include "main_unit.h"

#include "core/state/dir_file.h"
#include "core/state/layout_rules.h"
#include "core/state/speech_choices.h"
#include "core/state/state_file.h"
#include "core/state/step_rule.h"
#include "core/state/window_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>

#include <string>
#include <vector>

namespace lexorin::forms {

namespace {
// The state files, in the state folder, which start-up and close make the current folder.
const char* const kDirFile = "dir.dat";
const char* const kPositionFile = "position.dat";
const char* const kSettingsFile = "data.dat";
const std::string kSpeechFile(core::kSpeechFileName);

std::vector<core::ScreenRect> screenAreas() {
    std::vector<core::ScreenRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        areas.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return areas;
}
} // namespace

// The step of the next press follows the value reached; the timer runs at the value.
void TForm1::Edit1Change() {
    const int p = UpDown1->position();
    UpDown1->setIncrement(core::delayStep(p));
    Timer1->setInterval(p);
}

void TForm1::Edit2Change() {
    const int p = UpDown2->position();
    UpDown2->setIncrement(core::delayStep(p));
    Timer2->setInterval(p);
}

void TForm1::Button1Click() {
    ApplyOptions(*this, DefaultSettings);
}

void TForm1::Button2Click() {
    ApplyLook(*this, DefaultSettings);
}

void TForm1::Panel4Click() {
    CheckBox1->toggle();
}

void TForm1::StaticText5Click() {
    CheckBox1->toggle();
}

// Two columns of equal width across the page control, 5 pixels apart; on a page control too
// narrow to show them whole, as on the narrowest that does (the page then scrolls).
void TForm1::ActResize2Execute() {
    const core::SettingsColumns columns =
        core::settingsColumns(std::max(PageControl1->width(), core::kSettingsMinClientWidth));
    Panel3->resize(columns.width, Panel3->height());
    for (QWidget* right : std::initializer_list<QWidget*>{Panel4, Panel5, Button1, Button2})
        right->setGeometry(columns.rightLeft, right->y(), columns.width, right->height());
}

// The remembered bounds as stored (the window's minimum size still holds), moved onto the
// nearest screen only when they lie wholly off every screen; then the maximized state and the
// entry panel's height, which the resize handling keeps within its limits.
//
// A damaged record can hold any numbers: the bounds are worked out in 64 bits and cut to what a
// window can have (its minimum and maximum size, positions within the largest size a window can
// take) before the window takes them.
void TForm1::ActPositionsExecute() {
    const auto within = [](std::int64_t value, std::int64_t low, std::int64_t high) {
        return static_cast<int>(std::clamp(value, low, high));
    };
    const int innerWidth =
        within(std::int64_t{Position.Width} - kFrameWidth, minimumWidth(), maximumWidth());
    const int innerHeight =
        within(std::int64_t{Position.Height} - kFrameHeight, minimumHeight(), maximumHeight());
    const int left = within(Position.Left, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int top = within(Position.Top, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const core::ScreenRect placed = core::placeOnScreens(
        {left, top, innerWidth + kFrameWidth, innerHeight + kFrameHeight}, screenAreas());
    move(placed.left, placed.top);
    resize(placed.width - kFrameWidth, placed.height - kFrameHeight);
    if (Position.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    Panel6->resize(Panel6->width(), Position.EditorHeight);
    TabSheet3Layout->apply();
}

// Start-up: the remembered folders, the window position, the design values, then the settings
// record. A file that is missing, unreadable or short leaves what it would have set as it is.
void TForm1::restoreState() {
    vcl::silently([this] {
        const core::RememberedFolders folders = core::readDirFile(kDirFile);
        LoadDir = QString::fromStdString(folders.LoadDir);
        SaveDir = QString::fromStdString(folders.SaveDir);
    });
    vcl::silently([this] {
        // What was read stays in Position, zeros for what was not; a close while maximized
        // writes those bounds back. Only a whole record is applied.
        std::string bytes = core::readFileHead(kPositionFile, core::kPositionRecSize).value_or("");
        const bool whole = bytes.size() == core::kPositionRecSize;
        bytes.resize(core::kPositionRecSize, '\0');
        Position = *core::decodePositionRec(bytes);
        if (whole)
            ActPositions.Execute();
    });
    DefaultSettings = CollectSettings(*this);
    vcl::silently([this] {
        const std::optional<std::string> bytes =
            core::readRecordFile(kSettingsFile, core::kSettingsRecSize);
        if (!bytes)
            return;
        Settings = *core::decodeSettingsRec(*bytes);
        ApplyLook(*this, Settings);
        ApplyOptions(*this, Settings);
    });
    // A damaged file reads as both sides silent.
    vcl::silently([this] { applySpeechChoices(core::readSpeechFile(kSpeechFile)); });
}

core::TPositionRec TForm1::currentPosition() const {
    // A maximized window keeps the normal bounds read at start-up.
    core::TPositionRec position = Position;
    position.Maximized = isMaximized();
    if (!position.Maximized) {
        position.Top = y();
        position.Left = x();
        position.Width = width() + kFrameWidth;
        position.Height = height() + kFrameHeight;
    }
    position.EditorHeight = Panel6->height();
    return position;
}

std::array<std::string, core::kStateFileCount> TForm1::stateFileBytes() const {
    std::array<std::string, core::kStateFileCount> bytes;
    bytes[static_cast<std::size_t>(core::StateFileId::Settings)] =
        core::encodeSettingsRec(CollectSettings(*this));
    bytes[static_cast<std::size_t>(core::StateFileId::Position)] =
        core::encodePositionRec(currentPosition());
    bytes[static_cast<std::size_t>(core::StateFileId::Folders)] =
        core::dirFileBytes({LoadDir.toStdString(), SaveDir.toStdString()});
    bytes[static_cast<std::size_t>(core::StateFileId::Speech)] =
        core::encodeSpeechChoices(speechChoices());
    return bytes;
}

// Close: each file is written whole or not at all; a write that fails leaves the file as the
// previous close wrote it.
bool TForm1::storeState() {
    bool written = true;
    const auto write = [&](auto&& body) {
        if (!vcl::silently(body))
            written = false;
    };
    Position = currentPosition();
    write([this] { core::writeStateFile(kPositionFile, core::encodePositionRec(Position)); });
    Settings = CollectSettings(*this);
    write([this] { core::writeStateFile(kSettingsFile, core::encodeSettingsRec(Settings)); });
    write([this] { core::writeDirFile(kDirFile, {LoadDir.toStdString(), SaveDir.toStdString()}); });
    write([this] { core::writeSpeechFile(kSpeechFile, speechChoices()); });
    return written;
}

} // namespace lexorin::forms
