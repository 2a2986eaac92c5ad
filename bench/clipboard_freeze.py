#!/usr/bin/env python3
# How long the real program's window keeps the user waiting while it takes in a large file, seen
# from outside as the time it takes to answer a clipboard request. Starts an X server of its own
# (Xvfb) with a window manager (openbox, when installed), and for each input: a fresh copy of the program in a
# folder of its own over a one-card study list, a card shown (its question is then the
# clipboard's, which the window serves), the input handed to it by a second start
# (`lexorin FILE`), and `xclip -o` asked again and again until the program has gone idle. Prints
# for each input the longest answer, the median answer and how many were asked.
#
# Then the start over a crash journal of two million cards: the time from the start until the
# window is on screen, and until the program is idle.
#
#   python3 bench/clipboard_freeze.py EXECUTABLE [INPUTS...]
#   (INPUTS: names of the table below; all of them by default)
import os, shutil, signal, statistics, subprocess, sys, tempfile, time

exe = os.path.abspath(sys.argv[1])
wanted = sys.argv[2:]
display = os.environ.get('FREEZE_DISPLAY', ':96')
caption = '^Lexorin 1.5$'
MIB = 1 << 20


def kvtml_cards(path, cards):
    with open(path, 'w', encoding='utf-8') as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<kvtml version="2.0">\n<entries>\n')
        chunk = []
        for i in range(cards):
            chunk.append('<entry id="%d"><translation id="0"><text>слово%d</text></translation>'
                         '<translation id="1"><text>word%d</text></translation></entry>\n'
                         % (i, i, i))
            if len(chunk) == 10000:
                out.write(''.join(chunk))
                chunk = []
        out.write(''.join(chunk))
        out.write('</entries>\n</kvtml>\n')


def kvtml_text(path, size):
    with open(path, 'wb') as out:
        out.write(b'<?xml version="1.0" encoding="UTF-8"?>\n<kvtml version="2.0"><entries>'
                  b'<entry id="0"><translation id="0"><text>')
        block = b'abcdefgh' * (MIB // 8)
        for _ in range(size // MIB):
            out.write(block)
        out.write(b'</text></translation><translation id="1"><text>a</text></translation>'
                  b'</entry></entries></kvtml>\n')


def csv_unclosed_quote(path, size):
    with open(path, 'wb') as out:
        out.write(b'question,answer\r\n"never closed,')
        block = b'word,other word\r\n' * (MIB // 17)
        written = 0
        while written < size:
            out.write(block)
            written += len(block)


def csv_field(path, size):
    with open(path, 'wb') as out:
        out.write(b'question,')
        block = b'x' * MIB
        for _ in range(size // MIB):
            out.write(block)
        out.write(b'\r\nq2,a2\r\n')


def anki_separator(path, size):
    with open(path, 'wb') as out:
        out.write(b'#separator:' + b's' * size + b'\nq\ta\n')


def dictionary_cards(path, cards):
    with open(path, 'wb') as out:
        chunk = []
        for i in range(cards):
            chunk.append(b'q%d\r\na%d\r\n' % (i, i))
            if len(chunk) == 100000:
                out.write(b''.join(chunk))
                chunk = []
        out.write(b''.join(chunk))


INPUTS = [
    ('csv-unclosed-quote-100MB', 'unclosed.csv', lambda p: csv_unclosed_quote(p, 100 * MIB)),
    ('kvtml-text-200MB', 'text.kvtml', lambda p: kvtml_text(p, 200 * MIB)),
    ('csv-field-50MB', 'field.csv', lambda p: csv_field(p, 50 * MIB)),
    ('anki-separator-1MiB', 'separator.txt', lambda p: anki_separator(p, MIB)),
    ('kvtml-1M-cards', 'cards.kvtml', lambda p: kvtml_cards(p, 1000000)),
]


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, **kw)


def visible(name):
    return run(['xdotool', 'search', '--onlyvisible', '--name', name]).stdout.split()


def wait_for(check, seconds=60.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(0.02)
    return None


# CPU time used so far by the process, threads that have ended included, in nanoseconds.
def cpu(pid):
    try:
        fields = open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()
    except OSError:
        return 0
    return (int(fields[11]) + int(fields[12])) * 1e9 / os.sysconf('SC_CLK_TCK')


# The CPU a process uses, sampled: quiet once it has used less than a twentieth of a core over
# the last second (its clock ticks once a second, and answering the clipboard costs a little).
class Quiet:
    def __init__(self, pid):
        self.pid = pid
        self.samples = [(time.monotonic(), cpu(pid))]

    def sample(self):
        now = time.monotonic()
        self.samples.append((now, cpu(self.pid)))
        older = [s for s in self.samples if s[0] <= now - 1.0]
        if not older:
            return False
        then = older[-1]
        return (self.samples[-1][1] - then[1]) / 1e9 < 0.05 * (now - then[0])

    # When the process last worked: the start of the quiet second.
    def since(self):
        return self.samples[-1][0] - 1.0


def clipboard(timeout=60):
    started = time.monotonic()
    try:
        text = run(['xclip', '-o', '-selection', 'clipboard'], timeout=timeout).stdout
    except subprocess.TimeoutExpired:
        text = b''
    return time.monotonic() - started, text


class Program:
    def __init__(self, study=None):
        self.folder = tempfile.mkdtemp(prefix='lexorin-freeze-')
        self.runtime = tempfile.mkdtemp(prefix='lexorin-freeze-runtime-')
        os.chmod(self.runtime, 0o700)
        shutil.copy(exe, os.path.join(self.folder, 'lexorin'))
        if study is not None:
            with open(os.path.join(self.folder, 'study'), 'wb') as out:
                out.write(study)
        self.env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=self.runtime,
                        QT_QPA_PLATFORM='xcb')
        self.process = None

    def start(self):
        self.started = time.monotonic()
        self.process = subprocess.Popen([os.path.join(self.folder, 'lexorin')], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = wait_for(lambda: visible(caption))
        self.shown = time.monotonic()
        if not window:
            raise SystemExit('the main window did not appear')
        self.window = window[0]
        return self.shown - self.started

    def hand(self, path):
        subprocess.run([os.path.join(self.folder, 'lexorin'), path], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    # Waits until the process is quiet; the time from now until it last worked.
    def idle(self, limit=300.0):
        began = time.monotonic()
        quiet = Quiet(self.process.pid)
        while time.monotonic() - began < limit and not quiet.sample():
            time.sleep(0.05)
        return quiet.since() - began

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()

    def remove(self):
        self.kill()
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.rmtree(self.runtime, ignore_errors=True)


def freeze(name, path):
    program = Program(study='кот\r\ncat\r\n'.encode('cp1251'))
    try:
        program.start()
        # Without a window manager nothing hands out activation: the keyboard is given directly.
        run(['xdotool', 'windowactivate' if shutil.which('openbox') else 'windowfocus', '--sync',
             program.window], timeout=10)
        time.sleep(0.5)
        run(['xdotool', 'key', 'Return'])
        if not wait_for(lambda: clipboard()[1] in ('кот'.encode(), b'cat')):
            raise SystemExit('the window put no card on the clipboard')
        program.hand(path)
        answers = []
        began = time.monotonic()
        quiet = Quiet(program.process.pid)
        # Asked until the program is quiet: the load and whatever box it shows are done.
        while time.monotonic() - began < 300:
            answers.append(clipboard()[0])
            time.sleep(0.02)
            if quiet.sample() and time.monotonic() - began > 1.5:
                break
        ended = quiet.since() - began
        print('%-26s longest %6.3f s  median %6.3f s  (%d asked over %.1f s)'
              % (name, max(answers), statistics.median(answers), len(answers),
                 ended), flush=True)
    finally:
        program.remove()


def journal_start(inputs):
    cards = os.path.join(inputs, 'two-million.txt')
    dictionary_cards(cards, 2000000)
    program = Program()
    try:
        program.start()
        program.hand(cards)
        program.idle()
        time.sleep(3.0)
        journal = os.path.join(program.folder, 'journal')
        if not os.path.exists(journal):
            raise SystemExit('no journal was written')
        for run_number in range(3):
            program.kill()
            size = os.path.getsize(journal)
            shown = program.start()
            idle = program.idle()
            print('journal start (%d MB)   window shown after %6.3f s, idle after %6.3f s'
                  % (size // MIB, shown, program.shown - program.started + idle), flush=True)
    finally:
        program.remove()


def main():
    inputs = tempfile.mkdtemp(prefix='lexorin-freeze-inputs-')
    xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', '1280x1024x24'],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ['DISPLAY'] = display
    time.sleep(1.5)
    # A window manager where there is one (Debian's openbox), as on a desktop.
    wm = None
    if shutil.which('openbox'):
        wm = subprocess.Popen(['openbox'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    else:
        print('no openbox: the program runs without a window manager', flush=True)
    try:
        for name, file, make in INPUTS:
            if wanted and name not in wanted:
                continue
            path = os.path.join(inputs, file)
            make(path)
            freeze(name, path)
            os.remove(path)
        if not wanted or 'journal' in wanted:
            journal_start(inputs)
    finally:
        if wm:
            wm.terminate()
        xvfb.terminate()
        shutil.rmtree(inputs, ignore_errors=True)


main()
