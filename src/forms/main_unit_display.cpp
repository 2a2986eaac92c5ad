// The card display: the question and answer lines filled from the wrapping engines, their heights
// and the question's stacking on the boundary, and clearing them.
#include "main_unit.h"

#include "tform1.h"

namespace lexorin::forms {

namespace {

// Removes every character of code 32 or less from both ends.
QString trimControls(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin].unicode() <= 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 32)
        --end;
    return s.mid(begin, end - begin);
}

// A side shows at most five display lines; the sixth only tells that there are more.
constexpr int kShownLines = 5;

void fillLines(const std::array<vcl::Label*, 5>& labels, const vcl::WrapEngine& engine) {
    const QStringList lines = engine.headLines(kShownLines);
    for (int i = 0; i < 5; ++i)
        labels[i]->setCaption(i < lines.size() ? trimControls(lines[i]) : QString());
}

// Stacks the question lines so that the last shown line ends on the question panel's bottom.
void stackQuestion(TForm1& f, int h) {
    const auto n = static_cast<int>(f.Re1->headLines(kShownLines + 1).size());
    const int m = n > 5 ? 5 : n;
    int top = f.Pn1->height() - m * h;
    for (vcl::Label* l : f.questionLines()) {
        l->move(0, top);
        top += h;
    }
}

int probeHeight(vcl::Label* probe) {
    probe->adjustSize();
    return probe->height();
}

} // namespace

void ShowQuestion(TForm1& f) {
    fillLines(f.questionLines(), *f.Re1);
    f.Re1->copyToClipboard();
}

void ShowAnswer(TForm1& f) {
    fillLines(f.answerLines(), *f.Re2);
}

void LayoutLines(TForm1& f) {
    const int h = probeHeight(f.LbTest1);
    for (vcl::Label* l : f.questionLines())
        l->setGeometry(0, l->y(), f.Pn1->width(), h);
    stackQuestion(f, h);
    const int g = probeHeight(f.LbTest2);
    int top = 0;
    for (vcl::Label* l : f.answerLines()) {
        l->setGeometry(0, top, f.Pn2->width(), g);
        top += g;
    }
}

void LayoutQuestion(TForm1& f) {
    stackQuestion(f, f.Lb0->height());
}

void ClearLines(TForm1& f) {
    f.silence();
    for (vcl::Label* l : f.questionLines())
        l->setCaption(QString());
    for (vcl::Label* l : f.answerLines())
        l->setCaption(QString());
}

} // namespace lexorin::forms
