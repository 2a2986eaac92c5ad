#!/usr/bin/env python3
"""Writes card files of real words for the memory and load benchmarks.

The words are Debian's KVTML word lists (package kdeedu-kvtml-data): a Russian word of a topic's
list goes with the English word of the same entry id in that topic's English list (often, not
always, its translation), which may carry an English hint. A card asks for a Russian word or a
short phrase of them and answers with the English words, now and then followed by the hint, so
that the texts have the lengths of users' own dictionaries:

    real_word_cards.py OUTPUT [CARDS]

writes OUTPUT (single words first, then phrases), OUTPUT.shuffled (the same cards in a
shuffled order) and OUTPUT.reversed (the same cards last to first), each in Windows-1251, a
question line and an answer line per card, CR LF. Deterministic: the same arguments give the
same bytes.
"""

import glob
import os
import random
import sys
import xml.etree.ElementTree as ElementTree

KVTML = "/usr/share/apps/kvtml"


def entries(path):
    """The entries of a KVTML file: id -> (text, comment)."""
    found = {}
    for entry in ElementTree.parse(path).getroot().iter("entry"):
        translation = entry.find("translation")
        if translation is None:
            continue
        text = (translation.findtext("text") or "").strip()
        comment = (translation.findtext("comment") or "").strip()
        if text:
            found[entry.get("id")] = (" ".join(text.split()), " ".join(comment.split()))
    return found


def fits(text):
    try:
        text.encode("cp1251")
        return "\r" not in text and "\n" not in text
    except UnicodeEncodeError:
        return False


def word_pairs():
    """(Russian, English, English hint) for every entry id both lists of a topic hold."""
    pairs = []
    for russian_file in sorted(glob.glob(os.path.join(KVTML, "ru", "*.kvtml"))):
        english_file = os.path.join(KVTML, "en", os.path.basename(russian_file))
        if not os.path.exists(english_file):
            continue
        russian = entries(russian_file)
        english = entries(english_file)
        for key in sorted(russian, key=lambda k: int(k) if k.isdigit() else 0):
            if key in english:
                ru, en, hint = russian[key][0], english[key][0], english[key][1]
                if fits(ru) and fits(en):
                    pairs.append((ru, en, hint if fits(hint) else ""))
    return pairs


def cards(pairs, count, rng):
    """Single words first, then phrases of two words and of three, as a dictionary that was
    started with words and went on to phrases; a hint now and then."""
    out = []
    for card in range(count):
        words = 1 if card < count * 55 // 100 else (2 if card < count * 85 // 100 else 3)
        chosen = [rng.choice(pairs) for _ in range(words)]
        question = " ".join(p[0] for p in chosen)
        answer = " ".join(p[1] for p in chosen)
        if words == 1 and chosen[0][2] and rng.random() < 0.15:
            answer += " (" + chosen[0][2] + ")"
        out.append(question.encode("cp1251") + b"\r\n" + answer.encode("cp1251") + b"\r\n")
    return out


def write(path, drawn):
    with open(path, "wb") as f:
        f.write(b"".join(drawn))


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: real_word_cards.py OUTPUT [CARDS]")
    output = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    pairs = word_pairs()
    if not pairs:
        sys.exit("no word lists under " + KVTML + " (Debian package kdeedu-kvtml-data)")
    rng = random.Random(20240601)
    drawn = cards(pairs, count, rng)
    write(output, drawn)
    shuffled = list(drawn)
    rng.shuffle(shuffled)
    write(output + ".shuffled", shuffled)
    write(output + ".reversed", drawn[::-1])


if __name__ == "__main__":
    main()
