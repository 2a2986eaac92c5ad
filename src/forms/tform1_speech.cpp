// Spoken cards: the two items at the end of the drill page's View menu, the speaker that says
// each side as the drill shows it, and the choices kept across runs.
#include "tform1.h"

#include "text_script.h"

#include "vcl/qt_speaker.h"

namespace lexorin::forms {

void TForm1::setupSpeech(vcl::Speaker* speaker) {
    if (!speaker) {
        m_ownSpeaker = std::make_unique<vcl::QtSpeaker>();
        speaker = m_ownSpeaker.get();
    }
    m_speaker = speaker;
    m_speaker->OnStateChange = [this] { vcl::guarded(this, [this] { speakerStateChanged(); }); };
    // Qt shows a menu item's tooltip only when its menu is told to: the items say there why
    // they cannot be checked.
    N5->setToolTipsVisible(true);
    speakerStateChanged();
}

// Without an engine that can speak the items cannot be used, and say why; the choices they
// show are kept all the same.
void TForm1::speakerStateChanged() {
    const bool unavailable = m_speaker->state() == vcl::SpeakerState::Unavailable;
    for (vcl::MenuItem* item : {MnSayQuestion, MnSayAnswer}) {
        item->setEnabled(!unavailable);
        item->setToolTip(unavailable ? m_speaker->unavailableReason() : QString());
    }
}

core::SpeechChoices TForm1::speechChoices() const {
    return {MnSayQuestion->isChecked(), MnSayAnswer->isChecked()};
}

// The engine is started once a side is to be spoken, not before: it may take seconds and start
// a service of the desktop's.
void TForm1::applySpeechChoices(const core::SpeechChoices& choices) {
    MnSayQuestion->setChecked(choices.SayQuestion);
    MnSayAnswer->setChecked(choices.SayAnswer);
    if (choices.SayQuestion || choices.SayAnswer)
        m_speaker->start();
}

// A side turned off is silent at once.
void TForm1::MnSayQuestionClick() {
    const bool on = !MnSayQuestion->isChecked();
    applySpeechChoices({on, MnSayAnswer->isChecked()});
    if (!on)
        silence();
}

void TForm1::MnSayAnswerClick() {
    const bool on = !MnSayAnswer->isChecked();
    applySpeechChoices({MnSayQuestion->isChecked(), on});
    if (!on)
        silence();
}

void TForm1::sayShown(Side side) {
    const bool question = side == Side::Question;
    if (!(question ? MnSayQuestion : MnSayAnswer)->isChecked() ||
        m_speaker->state() == vcl::SpeakerState::Unavailable)
        return;
    const QString text = (question ? Re1 : Re2)->text();
    if (text.trimmed().isEmpty())
        return;
    m_speaker->say(text, voiceLanguage(textScript(text)));
}

void TForm1::silence() {
    m_speaker->stop();
}

} // namespace lexorin::forms
