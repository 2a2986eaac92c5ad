// The program's entry: one copy per desktop, the application object, the windows and the
// event loop.
#include "core/state/install_layout.h"
#include "core/state/state_folder.h"
#include "forms/command_line.h"
#include "forms/design.h"
#include "forms/program_icon.h"
#include "forms/tform1.h"
#include "vcl/event_guard.h"
#include "vcl/single_instance.h"
#include "vcl/termination_signals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

int main(int argc, char* argv[]) {
    // Termination requests are caught before anything is read: one that arrives during start-up
    // waits and closes the window, with the shutdown sequence, once the event loop runs.
    lexorin::vcl::TerminationSignals::install();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lexorin"));
    // The desktop entry the windows belong to (its icon and name in task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral(LEXORIN_APP_ID));
    // Every window and the desktop's task switcher show the program's icon.
    QApplication::setWindowIcon(lexorin::forms::programIcon());
    lexorin::vcl::TerminationSignals terminations;

    // The design's Windows fonts and Qt's own dialogs in Russian.
    QFont::insertSubstitution(QStringLiteral("Bookman Old Style"), QStringLiteral("URW Bookman"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // The files given to open go to a running copy with the request to come forward, or are
    // appended by this copy once its window is up.
    const QStringList files =
        lexorin::forms::commandLineFiles(QCoreApplication::arguments(), QDir::currentPath());
    // A running copy is brought to the front and this copy ends without touching anything. A
    // lock that fails for any other reason is reported, and the program ends without reading
    // or writing anything; a termination request meanwhile ends it at once.
    lexorin::vcl::SingleInstance instance(QStringLiteral("TForm1-") +
                                          lexorin::forms::programCaption());
    switch (instance.claim(files)) {
    case lexorin::vcl::ClaimOutcome::First:
        break;
    case lexorin::vcl::ClaimOutcome::AnotherCopy:
        return 0;
    case lexorin::vcl::ClaimOutcome::Failed: {
        const lexorin::vcl::ClosingScope ending;
        lexorin::vcl::showErrorBox(nullptr, instance.errorText());
        return 1;
    }
    }

    // The state folder is this copy's for as long as it runs. One that a live copy of another
    // desktop session holds is left untouched: that is said, and this copy ends. An installed
    // copy keeps its state in the user's data folder.
    const std::filesystem::path programFolder =
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    const bool installed =
        lexorin::core::isInstalledProgramFolder(programFolder, LEXORIN_INSTALL_MARKER);
    const lexorin::core::PreparedStateFolder stateFolder =
        lexorin::core::prepareStateFolder({programFolder, qgetenv("XDG_DATA_HOME").toStdString(),
                                           qgetenv("HOME").toStdString(), installed});
    if (!stateFolder.taken) {
        const lexorin::vcl::ClosingScope ending;
        lexorin::vcl::showErrorBox(
            nullptr, QStringLiteral("Папку состояния «%1» уже использует другая запущенная копия "
                                    "Lexorin (возможно, в другом сеансе). Эта копия завершается, "
                                    "ничего не изменив.")
                         .arg(QFile::decodeName(stateFolder.path.c_str())));
        return 1;
    }
    lexorin::forms::Environment environment;
    environment.exeDir = QFile::decodeName(stateFolder.path.c_str());
    // This copy holds the state folder: it replays the crash journal there and keeps it.
    environment.journal = true;
    lexorin::forms::TForm1 form1(environment);

    instance.OnActivateRequest = [&form1](const QStringList& handed) { form1.ComeForward(handed); };
    // Termination requests and the end of the desktop session close the window the ordinary
    // way, so that the lists are written.
    terminations.OnTerminate = [&form1] { form1.close(); };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form1,
                     [&form1](QSessionManager&) { form1.close(); });

    form1.show();
    QTimer::singleShot(0, &form1, [&form1, files] { form1.OpenFiles(files); });
    return QApplication::exec();
}
