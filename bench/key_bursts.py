#!/usr/bin/env python3
# Where the program spends CPU around a key press in the to-learn grid of a big list. Starts the
# real program on an X server of its own (Xvfb), with a copy of CARD_FILE as its to-learn list,
# shows the to-learn page, clicks into the grid, then presses each key (held HOLD seconds) and
# samples the CPU time of all the program's threads every millisecond for a second. Prints the
# bursts (runs of samples that used CPU) of each key, relative to the key's press, with the
# release time, and the phase of every burst on the clock's 1000 ms beat so that the clock
# timer's ticks can be told apart from work that the key leaves behind.
#
#   python3 bench/key_bursts.py EXECUTABLE CARD_FILE [KEYS]     (KEYS: xdotool names, with commas)
import glob, os, shutil, subprocess, sys, tempfile, time

exe, cards = sys.argv[1], sys.argv[2]
keys = sys.argv[3].split(',') if len(sys.argv) > 3 else ['Next'] * 8 + ['ctrl+End', 'ctrl+Home'] * 4
hold = float(os.environ.get('HOLD', '0.3'))
display = os.environ.get('BURST_DISPLAY', ':97')

xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', '1280x1024x24'],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(1.5)
folder = tempfile.mkdtemp(prefix='lexorin-keys-')
runtime = tempfile.mkdtemp(prefix='lexorin-keys-runtime-')
os.chmod(runtime, 0o700)
shutil.copy(exe, os.path.join(folder, 'lexorin'))
shutil.copy(cards, os.path.join(folder, 'study'))
env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime)
env.pop('QT_QPA_PLATFORM', None)
program = subprocess.Popen([os.path.join(folder, 'lexorin')], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def cpu():
    total = 0
    for stat in glob.glob('/proc/%d/task/*/schedstat' % program.pid):
        try:
            total += int(open(stat).read().split()[0])
        except (OSError, ValueError):
            pass
    return total


def settle(quiet=0.4):
    last, since = cpu(), time.time()
    while time.time() - since < quiet:
        time.sleep(0.005)
        now = cpu()
        if now != last:
            last, since = now, time.time()


def xdo(*args):
    subprocess.run(['xdotool'] + list(args), env=env, check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


try:
    settle(0.8)
    found = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name', '^Lexorin'],
                           env=env, capture_output=True, text=True).stdout.split()
    window = found[-1]
    xdo('windowfocus', '--sync', window)
    xdo('key', 'ctrl+Tab')
    settle()
    xdo('mousemove', '--window', window, '200', '150')
    xdo('click', '1')
    settle(0.6)
    phases = []
    for key in keys:
        *mods, name = key.split('+')
        mods = ['Control_L' if m == 'ctrl' else m for m in mods]
        for m in mods:
            xdo('keydown', m)
        pressed = time.time()
        samples = [(0.0, cpu())]
        xdo('keydown', name)
        released = None
        while time.time() - pressed < 1.0:
            if released is None and time.time() - pressed >= hold:
                xdo('keyup', name)
                for m in mods:
                    xdo('keyup', m)
                released = time.time() - pressed
            samples.append((time.time() - pressed, cpu()))
            time.sleep(0.001)
        bursts, start, used, last = [], None, 0, 0.0
        for (_, before), (at, after) in zip(samples, samples[1:]):
            if after != before:
                if start is None:
                    start, used = at, 0
                used += after - before
                last = at
            elif start is not None and at - last > 0.01:
                bursts.append((start, last, used))
                start = None
        if start is not None:
            bursts.append((start, last, used))
        phases += [((pressed + b[0]) * 1000) % 1000 for b in bursts]
        print('%-10s released at %4.0f ms; bursts: %s' % (
            key, released * 1000,
            ', '.join('%.0f-%.0f ms (%.1f ms CPU, beat phase %3.0f)' % (
                a * 1000, b * 1000, u / 1e6, ((pressed + a) * 1000) % 1000) for a, b, u in bursts)))
        settle(0.3)
finally:
    program.terminate()
    program.wait()
    xvfb.terminate()
    xvfb.wait()
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(runtime, ignore_errors=True)
