#pragma once
// The card file the benchmarks work on: generated deterministically in Windows-1251, shaped as
// real dictionaries are: the first cards single words (a word of two to eleven letters on each
// side), then phrases (two or three words a question, two to four an answer), so that the
// density of cards in the file falls as it is read.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

namespace lexorin::bench {

// Windows-1251 words: Cyrillic letters are the bytes 0xC0..0xFF.
inline std::string word(std::mt19937& random) {
    std::string text;
    const int length = 2 + static_cast<int>(random() % 10);
    const bool cyrillic = random() % 3 != 0;
    for (int i = 0; i < length; ++i) {
        text += cyrillic ? static_cast<char>(0xE0 + random() % 32)
                         : static_cast<char>('a' + random() % 26);
    }
    return text;
}

// From `least` to `most` words.
inline std::string phrase(std::mt19937& random, int least, int most) {
    std::string text = word(random);
    const int words = least + static_cast<int>(random() % static_cast<unsigned>(most - least + 1));
    for (int i = 1; i < words; ++i)
        text += ' ' + word(random);
    return text;
}

// The share of single-word cards at the start of the file, in tenths.
inline constexpr int kWordCardsTenths = 3;

// Writes a file of `cards` cards; ends the program when it cannot.
inline void writeCardFile(const std::filesystem::path& file, int cards) {
    std::mt19937 random(20240601);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(cards) * 48);
    const int wordCards = cards / 10 * kWordCardsTenths;
    for (int card = 0; card < cards; ++card) {
        const bool words = card < wordCards;
        bytes += words ? word(random) : phrase(random, 2, 3);
        bytes += "\r\n";
        bytes += words ? word(random) : phrase(random, 2, 4);
        bytes += "\r\n";
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "cannot write " << file << '\n';
        std::exit(1);
    }
}

} // namespace lexorin::bench
