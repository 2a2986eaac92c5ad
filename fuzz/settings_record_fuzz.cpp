// libFuzzer target: the state records (settings_record.h), the files they are kept in
// (state_file.h) and the placement of a window from its record (window_placement.h), on any
// bytes. What must hold:
//  - the bytes decode as each record when they are at least that long, and only then; bytes
//    after the record change nothing;
//  - a decoded record, written and decoded again, is the same record but for the colours' top
//    bytes (written as 0); writing that again gives the same bytes;
//  - any record, written and decoded, gives its values as the record keeps them: colours
//    without their top byte, up-down positions as their low 16 bits, flags as they were, face
//    names as storedFaceName gives them, which a plain model of its rule checks;
//  - a state file gives back its head or its record as written, or nothing when it is short;
//  - the spoken sides' record (speech_choices.h) gives choices only for the exact bytes of one
//    of its four records, and both sides silent for anything else; its file reads as its bytes
//    decode, and any choices written are read back;
//  - the bounds of a decoded window record, placed on screens made of the rest of the bytes,
//    are kept when they share a pixel with a screen and otherwise moved by the least distance
//    onto a nearest screen, where the window is then seen; placing again changes nothing.
#include "core/state/settings_record.h"
#include "core/state/speech_choices.h"
#include "core/state/state_file.h"
#include "core/state/window_placement.h"
#include "core/text/cp1251.h"
#include "scratch_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace lexorin::core;
using lexorin::fuzz::check;

constexpr RecColor kColorBits = 0x00FFFFFF;

// ---- Records

TFontRec fontAsKept(TFontRec font) {
    font.Color &= kColorBits;
    font.Name = storedFaceName(font.Name);
    return font;
}

std::int32_t positionAsKept(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

TSettingsRec settingsAsKept(TSettingsRec settings) {
    for (RecColor* color :
         {&settings.QuestionBackground, &settings.AnswerBackground, &settings.IndicatorColor,
          &settings.SettingsBackground, &settings.ToLearnColor, &settings.LearntColor})
        *color &= kColorBits;
    for (std::int32_t* position : {&settings.QuestionDelay, &settings.AnswerDelay,
                                   &settings.RotationSize, &settings.RepeatLimit})
        *position = positionAsKept(*position);
    for (TFontRec* font : {&settings.QuestionFont, &settings.AnswerFont, &settings.ToLearnFont,
                           &settings.LearntFont})
        *font = fontAsKept(*font);
    return settings;
}

// The length of the well-formed UTF-8 sequence text starts with, or 0: a plain reading of the
// encoding's table of well-formed sequences.
std::size_t wellFormedLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto within = [&](std::size_t i, unsigned low, unsigned high) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    if (text.empty())
        return 0;
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return within(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return within(1, low, high) && within(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return within(1, low, high) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// storedFaceName's rule, plainly: each character the code page has is kept, every other
// character and every byte that is not part of a well-formed one becomes '?', and the name
// ends after 255 of these.
std::string faceNameModel(std::string_view name) {
    std::string out;
    for (std::size_t kept = 0; !name.empty() && kept < kMaxFaceNameLength; ++kept) {
        const std::size_t length = wellFormedLength(name);
        const std::string_view character = name.substr(0, std::max<std::size_t>(length, 1));
        out += length > 0 && fitsCp1251(character) ? std::string(character) : "?";
        name.remove_prefix(character.size());
    }
    return out;
}

TFontRec makeFont(FuzzedDataProvider& in) {
    TFontRec font;
    font.Charset = in.ConsumeIntegral<std::uint8_t>();
    font.Color = in.ConsumeIntegral<RecColor>();
    font.Height = in.ConsumeIntegral<std::int32_t>();
    font.Name = in.ConsumeRandomLengthString(400);
    font.Pitch = in.ConsumeIntegral<std::uint8_t>();
    font.Size = in.ConsumeIntegral<std::int32_t>();
    font.Style = in.ConsumeIntegral<std::uint8_t>();
    return font;
}

TSettingsRec makeSettings(FuzzedDataProvider& in) {
    TSettingsRec s;
    for (RecColor* color : {&s.QuestionBackground, &s.AnswerBackground, &s.IndicatorColor,
                            &s.SettingsBackground, &s.ToLearnColor, &s.LearntColor})
        *color = in.ConsumeIntegral<RecColor>();
    for (std::int32_t* position :
         {&s.QuestionDelay, &s.AnswerDelay, &s.RotationSize, &s.RepeatLimit})
        *position = in.ConsumeIntegral<std::int32_t>();
    for (bool* flag : {&s.QuestionFirst, &s.AnswerFirst, &s.RandomFirst, &s.AddAtTop, &s.AddAtEnd,
                       &s.PauseWhenInactive, &s.ShowIndicators})
        *flag = in.ConsumeBool();
    for (TFontRec* font : {&s.QuestionFont, &s.AnswerFont, &s.ToLearnFont, &s.LearntFont})
        *font = makeFont(in);
    return s;
}

// decode(bytes) for bytes of any length, with the rules every record shares.
template <typename Record, typename Decode, typename Encode>
std::optional<Record> checkRecord(std::string_view bytes, std::size_t recordSize, Decode decode,
                                  Encode encode, Record (*asKept)(Record)) {
    const std::optional<Record> record = decode(bytes);
    check(record.has_value() == (bytes.size() >= recordSize), "only a whole record decodes");
    if (!record)
        return record;
    std::string longer(bytes.substr(0, recordSize));
    longer += "tail";
    check(decode(longer) == record, "bytes after a record change nothing");
    const std::string written = encode(*record);
    check(written.size() == recordSize, "a record is written whole");
    check(decode(written) == asKept(*record), "a record read and written reads back the same");
    check(encode(*decode(written)) == written, "writing what was written gives the same bytes");
    return record;
}

// A window record keeps every value as it is.
TPositionRec positionRecAsKept(TPositionRec position) {
    return position;
}

// ---- Placement

struct Edges {
    std::int64_t left, top, right, bottom;
};

Edges edgesOf(const ScreenRect& r) {
    return {r.left, r.top, r.left + std::max<std::int64_t>(r.width, 0),
            r.top + std::max<std::int64_t>(r.height, 0)};
}

bool isEmpty(const Edges& e) {
    return e.left == e.right || e.top == e.bottom;
}

// Whether a window with these edges can be seen on the screen: it shares a pixel with it, or,
// being empty, has its corner on it.
bool seenOn(const Edges& w, const Edges& s) {
    if (isEmpty(w))
        return w.left >= s.left && w.left < s.right && w.top >= s.top && w.top < s.bottom;
    return w.left < s.right && s.left < w.right && w.top < s.bottom && s.top < w.bottom;
}

double distance2(const Edges& a, const Edges& b) {
    const auto gap = [](std::int64_t b1, std::int64_t e1, std::int64_t b2, std::int64_t e2) {
        return static_cast<double>(std::max<std::int64_t>({0, b2 - e1, b1 - e2}));
    };
    const double dx = gap(a.left, a.right, b.left, b.right);
    const double dy = gap(a.top, a.bottom, b.top, b.bottom);
    return dx * dx + dy * dy;
}

// Moved the least on one axis to lie inside [low, high): unmoved when already there, else at
// the nearer end; at low when larger than the range. An empty window lies inside when its
// corner does.
bool movedLeastInside(std::int64_t from, std::int64_t to, std::int64_t size, std::int64_t low,
                      std::int64_t high) {
    const std::int64_t extent = std::max<std::int64_t>(size, 1);
    if (extent >= high - low)
        return to == low;
    if (from >= low && from + extent <= high)
        return to == from;
    return to == (from < low ? low : high - extent);
}

int screenCoordinate(FuzzedDataProvider& in, bool small) {
    return small ? in.ConsumeIntegralInRange<int>(-5000, 5000) : in.ConsumeIntegral<int>();
}

void checkPlacement(const TPositionRec& record, FuzzedDataProvider& in) {
    const ScreenRect window{record.Left, record.Top, record.Width, record.Height};
    std::vector<ScreenRect> screens(in.ConsumeIntegralInRange<std::size_t>(0, 4));
    for (ScreenRect& screen : screens) {
        const bool small = in.ConsumeBool();
        screen = {screenCoordinate(in, small), screenCoordinate(in, small),
                  screenCoordinate(in, small), screenCoordinate(in, small)};
    }
    const ScreenRect placed = placeOnScreens(window, screens);
    check(placeOnScreens(placed, screens) == placed, "placing again changes nothing");

    std::vector<Edges> shown;
    for (const ScreenRect& screen : screens) {
        if (!isEmpty(edgesOf(screen)))
            shown.push_back(edgesOf(screen));
    }
    if (shown.empty()) {
        check(placed == window, "with no screen known the bounds are kept");
        return;
    }
    std::int64_t deskWidth = 0;
    std::int64_t deskHeight = 0;
    {
        Edges desk = shown.front();
        for (const Edges& s : shown)
            desk = {std::min(desk.left, s.left), std::min(desk.top, s.top),
                    std::max(desk.right, s.right), std::max(desk.bottom, s.bottom)};
        deskWidth = desk.right - desk.left;
        deskHeight = desk.bottom - desk.top;
    }
    ScreenRect cut = window;
    cut.width = static_cast<int>(std::min<std::int64_t>(window.width, deskWidth));
    cut.height = static_cast<int>(std::min<std::int64_t>(window.height, deskHeight));
    check(placed.width == cut.width && placed.height == cut.height,
          "the size is kept, cut to the desk's");
    const Edges w = edgesOf(cut);
    if (std::any_of(shown.begin(), shown.end(), [&](const Edges& s) { return seenOn(w, s); })) {
        check(placed == cut, "bounds on a screen are kept");
        return;
    }
    double nearest = std::numeric_limits<double>::infinity();
    for (const Edges& s : shown)
        nearest = std::min(nearest, distance2(w, s));
    const Edges p = edgesOf(placed);
    check(std::any_of(shown.begin(), shown.end(),
                      [&](const Edges& s) {
                          return distance2(w, s) == nearest &&
                                 movedLeastInside(w.left, p.left, w.right - w.left, s.left,
                                                  s.right) &&
                                 movedLeastInside(w.top, p.top, w.bottom - w.top, s.top, s.bottom);
                      }),
          "bounds off every screen move the least onto a nearest screen");
    check(std::any_of(shown.begin(), shown.end(), [&](const Edges& s) { return seenOn(p, s); }),
          "a moved window is seen on a screen");
}

// ---- State files

void checkStateFile(std::string_view bytes) {
    const auto file = lexorin::fuzz::scratchFile("state.dat", bytes);
    for (const std::size_t size : {kPositionRecSize, kFontRecSize, kSettingsRecSize}) {
        const std::optional<std::string> record = readRecordFile(file, size);
        check(bytes.size() >= size ? record == bytes.substr(0, size) : !record,
              "a state file gives its record, or nothing when short");
    }
    check(readFileHead(file, bytes.size() / 2) == bytes.substr(0, bytes.size() / 2),
          "a state file gives its head");
    const auto written = lexorin::fuzz::scratchFolder() / "written.dat";
    writeStateFile(written, bytes);
    check(readFileHead(written, bytes.size() + 1) == bytes, "a state file holds what is written");
}

// ---- The spoken sides

// The record's four byte strings, one for each choice, are the only ones that say anything.
void checkSpeechChoices(std::string_view bytes) {
    SpeechChoices expected;
    for (const bool question : {false, true})
        for (const bool answer : {false, true})
            if (bytes == encodeSpeechChoices({question, answer}))
                expected = {question, answer};
    check(decodeSpeechChoices(bytes) == expected,
          "only a whole, undamaged speech record gives choices");
    const auto file = lexorin::fuzz::scratchFile("speech", bytes);
    check(readSpeechFile(file) == expected, "the speech file reads as its bytes decode");
    const std::string written = encodeSpeechChoices(expected);
    check(written.size() == kSpeechRecordSize && decodeSpeechChoices(written) == expected,
          "choices read back as written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkRecord<TSettingsRec>(bytes, kSettingsRecSize, decodeSettingsRec, encodeSettingsRec,
                              settingsAsKept);
    checkRecord<TFontRec>(bytes, kFontRecSize, decodeFontRec, encodeFontRec, fontAsKept);
    const std::optional<TPositionRec> position = checkRecord<TPositionRec>(
        bytes, kPositionRecSize, decodePositionRec, encodePositionRec, positionRecAsKept);
    checkStateFile(bytes);
    checkSpeechChoices(bytes);

    FuzzedDataProvider in(data, size);
    const TSettingsRec made = makeSettings(in);
    check(decodeSettingsRec(encodeSettingsRec(made)) == settingsAsKept(made),
          "any record reads back as the record keeps it");
    for (const TFontRec* font :
         {&made.QuestionFont, &made.AnswerFont, &made.ToLearnFont, &made.LearntFont}) {
        const std::string stored = storedFaceName(font->Name);
        check(stored == faceNameModel(font->Name), "a face name is stored by its rule");
        check(storedFaceName(stored) == stored, "a stored face name is stored as it is");
    }
    if (position)
        checkPlacement(*position, in);
    return 0;
}
