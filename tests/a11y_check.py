#!/usr/bin/python3
"""What a screen reader finds: starts the program on the accessibility bus and walks it as a
screen reader user would, through the AT-SPI tree alone: the update gate, the first-use
message (its button 确定), the main menu, and the first lesson, whose answer boxes must carry
their question's prompt as description while questions are answered.

    tests/a11y_check.py PROGRAM LESSON_FILE

Run it on a display with a D-Bus session bus, e.g.
    xvfb-run -a dbus-run-session -- tests/a11y_check.py build/lunzhou assets/lessons/v1-l1.json
"""
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from gi.repository import GLib

PROGRAM, LESSON_FILE = sys.argv[1], sys.argv[2]
with open(LESSON_FILE, encoding='utf-8') as file:
    LESSON = json.load(file)


def fail(what):
    print('FAIL: ' + what)
    sys.exit(1)


def wait_for(what, find, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        # The tree's cache follows the program through events, which need the main loop.
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = find()
        except GLib.GError:  # an object that went away while the tree was read
            found = None
        if found is not None:
            return found
        time.sleep(0.1)
    fail(what)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)] if node else []


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def showing(node):
    return node is not None and node.getState().contains(pyatspi.STATE_SHOWING)


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    return next((app for app in children(desktop) if app and app.name == 'org.lunzhou.Lunzhou'),
                None)


def window(roles, name=None):
    """A window of the program on view, with one of `roles`, called `name` (any name if None)."""
    return next((w for w in children(program()) if w.getRoleName() in roles and showing(w)
                 and (name is None or w.name == name)), None)


def control(parent, role, name):
    return next((n for n in walk(parent) if n.getRoleName() == role and n.name.startswith(name)
                 and showing(n)), None)


def press(button):
    button.queryAction().doAction(0)


class CurrentVersionPage(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = '<p>最新版本号3.7这里这里111</p>'.encode('utf-8')
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    server = http.server.HTTPServer(('127.0.0.1', 0), CurrentVersionPage)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    data = tempfile.TemporaryDirectory()
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1',
                       LUNZHOU_DATA_DIR=data.name,
                       LUNZHOU_UPDATE_URL='http://127.0.0.1:%d/update.txt' % server.server_port)
    # The accessibility bus and its registry up first, for the program to register with.
    wait_for('the accessibility registry', lambda: pyatspi.Registry.getDesktop(0))
    running = subprocess.Popen([PROGRAM], env=environment)
    try:
        wait_for('the program on the accessibility bus', program)
        gate = wait_for('the update gate, a window called by its title',
                        lambda: window(['frame'], '软件更新本体'))
        press(wait_for('the button 进入主软件', lambda: control(gate, 'push button', '进入主软件')))
        note = wait_for('the first-use message', lambda: window(['alert', 'dialog']))
        if not control(note, 'label', '第一次使用本软件哦！'):
            fail('the first-use message says %r' % [n.name for n in walk(note)])
        press(wait_for("the message's button called 确定", lambda: control(note, 'push button',
                                                                          '确定')))
        menu = wait_for('the main menu', lambda: window(['frame'], '轮轴书院'))
        press(wait_for('the first lesson button', lambda: control(menu, 'push button',
                                                                  '上 第一课')))
        title = '构造上 <第一课> 工量具和仪器的正确选用'
        lesson = wait_for('the first lesson', lambda: window(['frame'], title))
        for picture in LESSON.get('pictures', []):
            if not any(n.getRoleName() == 'image' and n.name == picture['description']
                       for n in walk(lesson)):
                fail('no picture called %r' % picture['description'])
        for number in (1, 2, 3):
            question = LESSON['questions'][number - 1]
            prompt = question['prompt'].replace('\r\n', '\n')
            box = wait_for('answer box %d' % number, lambda: control(lesson, 'text', '答案输入框'))
            wait_for('answer box %d described by its prompt %r' % (number, prompt),
                     lambda: True if box.description == prompt else None, 5)
            box.queryEditableText().setTextContents(question['answers'][0])
            press(wait_for('a confirm button', lambda: control(lesson, 'push button', '确认')))
            wait_for('question %d answered' % number, lambda: None if showing(box) else True, 5)
        print('PASS: the screens are windows called by their titles, the message box says 确定, '
              'and answer boxes carry their prompts')
    finally:
        running.terminate()
        running.wait(10)
        server.shutdown()


main()
