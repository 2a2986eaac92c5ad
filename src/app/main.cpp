// The program's entry: one copy per desktop, the application object, the windows and the
// event loop.
#include "forms/tform1.h"
#include "vcl/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTranslator>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// The folder of the state files: the program's folder, or, when that cannot be written (an
// installed copy), the per-user data folder.
QString stateFolder() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(exeDir).isWritable())
        return exeDir;
    const QString data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/lexorin";
    QDir().mkpath(data);
    return data;
}

} // namespace

int main(int argc, char* argv[]) {
    // Termination requests are caught before anything is read: one that arrives during start-up
    // waits in the pipe and closes the window, with the shutdown sequence, once the event loop
    // runs. A file size limit makes a write fail (and be reported) instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    const bool signalsCaught =
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0;
    if (signalsCaught) {
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lexorin"));

    // A running copy is brought to the front and this copy ends without touching anything.
    lexorin::vcl::SingleInstance instance(QStringLiteral("TForm1-Lexorin 1.5"));
    if (!instance.claim())
        return 0;

    // The design's Windows fonts and Qt's own dialogs in Russian.
    QFont::insertSubstitution(QStringLiteral("Bookman Old Style"), QStringLiteral("URW Bookman"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    lexorin::forms::Environment environment;
    environment.exeDir = stateFolder();
    lexorin::forms::TForm1 form1(environment);

    instance.OnActivateRequest = [&form1] {
        form1.raise();
        form1.activateWindow();
    };

    // Termination requests and the end of the desktop session close the window the ordinary
    // way, so that the lists are written.
    if (signalsCaught) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &form1, [&form1] {
            char byte;
            [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
            form1.close();
        });
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form1,
                     [&form1](QSessionManager&) { form1.close(); });

    form1.show();
    return QApplication::exec();
}
