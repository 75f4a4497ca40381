#!/usr/bin/python3
"""What a screen reader finds: starts the program on the accessibility bus and walks it as a
screen reader user would, through the AT-SPI tree and its events alone. The program is called
轮轴书院; the update gate, the first-use message (its button 确定), the main menu; the first
lesson, whose answer boxes carry their question's prompt, blanks named （空）, as description,
whose picture question names the picture without its answer, where a wrong and a right answer
are each told, and whose end leaves the focus on the button back to the main menu. Then the
random bank: its hidden controls are out of the tree and say nothing, and a wrong answer (with
Enter) and a right one are each told.

    tests/a11y_check.py PROGRAM LESSON_FILE BANK_FILE

Run it on a display with a D-Bus session bus, e.g.
    xvfb-run -a dbus-run-session -- tests/a11y_check.py build/lunzhou assets/lessons/v1-l1.json \
        assets/bank/bank.txt
"""
import http.server
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from gi.repository import GLib

PROGRAM, LESSON_FILE, BANK_FILE = sys.argv[1], sys.argv[2], sys.argv[3]
with open(LESSON_FILE, encoding='utf-8') as file:
    LESSON = json.load(file)
with open(BANK_FILE, encoding='gb18030') as file:
    BANK = file.read()
NAME = '轮轴书院'


def fail(what):
    print('FAIL: ' + what)
    sys.exit(1)


def poll(find, seconds):
    """What `find` finds within `seconds`, or None."""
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
    return None


def wait_for(what, find, seconds=20):
    found = poll(find, seconds)
    if found is None:
        fail(what)
    return found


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
    return next((app for app in children(desktop)
                 if app and app.name in (NAME, 'org.lunzhou.Lunzhou')), None)


def window(roles, name=None):
    """A window of the program on view, with one of `roles`, called `name` (any name if None)."""
    return next((w for w in children(program()) if w.getRoleName() in roles and showing(w)
                 and (name is None or w.name == name)), None)


def control(parent, role, name):
    return next((n for n in walk(parent) if n.getRoleName() == role and n.name.startswith(name)
                 and showing(n)), None)


def press(button):
    button.queryAction().doAction(0)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


class Events:
    """What the program tells a screen reader: each event as it came, with what its source was
    then."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.heard, 'object:state-changed',
                                               'object:property-change', 'object:text-changed')

    def heard(self, event):
        try:
            source = event.source
            self.seen.append({'type': event.type, 'detail': event.detail1,
                              'role': source.getRoleName(), 'name': source.name,
                              'showing': showing(source)})
        except GLib.GError:  # a source gone meanwhile
            pass

    def mark(self):
        return len(self.seen)

    def since(self, mark):
        return self.seen[mark:]

    def told(self, text, mark):
        """An alert with `text` that came on view since `mark`, as a screen reader hears it."""
        return next((e for e in self.since(mark) if e['type'] == 'object:state-changed:showing'
                     and e['detail'] == 1 and e['role'] == 'alert' and e['name'] == text), None)


def dismiss_messages(seconds):
    """Closes every message box that comes up within `seconds` of the one before."""
    while True:
        note = poll(lambda: window(['alert', 'dialog']), seconds)
        if note is None:
            return
        press(wait_for('the OK button', lambda: control(note, 'push button', '确定')))
        wait_for('the message closed', lambda: None if showing(note) else True, 5)


def let_time_pass(seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.05)


def take_keyboard(frame, title):
    """Gives the window the keyboard, as a window manager does with the window clicked; the
    virtual display has none."""
    subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '^%s$' % title,
                    'windowfocus', '--sync'], check=True, timeout=10)
    wait_for('the window %r active' % title,
             lambda: True if frame.getState().contains(pyatspi.STATE_ACTIVE) else None, 5)


def spoken_fits(description, prompt):
    """Whether `description` is `prompt` with some runs of blanks (and only those) said as
    （空）."""
    parts = [re.escape(part) for part in description.split('（空）')]
    return re.fullmatch('[ \u3000_]+'.join(parts), prompt) is not None


def between(start, end):
    """The bank's text between the first `start` and the first `end` after it, as the program
    looks its questions up."""
    at = BANK.index(start) + len(start)
    return BANK[at:BANK.index(end, at)]


def bank_prompt(number):
    return between('%d图' % number, '图%d' % number)


def slot_one(number):
    """The bank's first accepted answer to question `number`."""
    return between('图%d' % number, '%d图' % number)


class CurrentVersionPage(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = '<p>最新版本号3.7这里这里111</p>'.encode('utf-8')
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def start(environment):
    running = subprocess.Popen([PROGRAM], env=environment)
    wait_for('the program on the accessibility bus', program)
    if program().name != NAME:
        fail('the program is called %r on the accessibility bus, not %r' % (program().name, NAME))
    gate = wait_for('the update gate, a window called by its title',
                    lambda: window(['frame'], '软件更新本体'))
    press(wait_for('the button 进入主软件', lambda: control(gate, 'push button', '进入主软件')))
    return running


def stop(running):
    running.terminate()
    running.wait(10)


def first_lesson(events):
    note = wait_for('the first-use message', lambda: window(['alert', 'dialog']))
    if not control(note, 'label', '第一次使用本软件哦！'):
        fail('the first-use message says %r' % [n.name for n in walk(note)])
    press(wait_for("the message's button called 确定", lambda: control(note, 'push button', '确定')))
    menu = wait_for('the main menu', lambda: window(['frame'], NAME))
    press(wait_for('the first lesson button', lambda: control(menu, 'push button', '上 第一课')))
    title = '构造上 <第一课> 工量具和仪器的正确选用'
    lesson = wait_for('the first lesson', lambda: window(['frame'], title))
    questions = LESSON['questions']
    box = wait_for('answer box 1', lambda: control(lesson, 'text', '答案输入框'))
    expected = '使用呆扳手时呆扳手要（空）于螺栓杆身或者（空）于螺母头'
    take_keyboard(lesson, title)
    wait_for('answer box 1 with the focus', lambda: True if focused(box) else None, 5)
    wait_for('answer box 1 described with its blanks named: %r' % expected,
             lambda: True if box.description.startswith(expected)
             and box.description.count('（空）') == 2 else None, 5)

    mark = events.mark()
    box.queryEditableText().setTextContents('不对')
    press(wait_for('a confirm button', lambda: control(lesson, 'push button', '确认')))
    note = wait_for('the wrong-answer message', lambda: window(['alert', 'dialog']))
    if not control(note, 'label', questions[0]['wrong']):
        fail('the wrong-answer message says %r' % [n.name for n in walk(note)])
    wait_for('the wrong-answer message told on the bus', lambda: next(
        (e for e in events.since(mark) if e['type'] == 'object:state-changed:showing'
         and e['detail'] == 1 and e['role'] in ('alert', 'dialog')), None), 5)
    press(wait_for("the message's button 确定", lambda: control(note, 'push button', '确定')))

    pictures = [picture['description'] for picture in LESSON.get('pictures', [])]
    asked = False
    for number, question in enumerate(questions, 1):
        if not question.get('answers') or not any(question['answers']):
            break
        prompt = question['prompt'].replace('\r\n', '\n')
        box = wait_for('answer box %d' % number, lambda: control(lesson, 'text', '答案输入框'))
        on_view = [n.name for n in walk(lesson) if n.getRoleName() == 'image' and showing(n)]
        description = wait_for('answer box %d described by its prompt %r' % (number, prompt),
                               lambda: box.description if spoken_fits(
                                   box.description.split('\n')[0], prompt) else None, 5)
        for picture in on_view:
            asked = True
            if picture not in pictures:
                fail('a picture called %r, not by its description' % picture)
            if picture not in description.split('\n')[1:]:
                fail('question %d\'s box, %r, does not say what its picture %r shows'
                     % (number, description, picture))
            given = [word for answer in question['answers'] for word in answer.split()
                     if word in picture]
            if given:
                fail('the picture of question %d gives its answer away: %r' % (number, given))
        mark = events.mark()
        box.queryEditableText().setTextContents(question['answers'][0])
        press(wait_for('a confirm button', lambda: control(lesson, 'push button', '确认')))
        wait_for('the right answer to question %d told' % number,
                 lambda: events.told('回答正确', mark), 5)
        dismiss_messages(0.5)
    if not asked:
        fail('no question asked about a picture')
    back = wait_for('the button 返回主菜单 with the focus at the end of the lesson',
                    lambda: next((n for n in walk(lesson) if n.getRoleName() == 'push button'
                                  and n.name == '返回主菜单' and focused(n)), None), 5)
    press(back)
    wait_for('the main menu', lambda: window(['frame'], NAME))


def random_bank(events):
    menu = wait_for('the main menu', lambda: window(['frame'], NAME))
    press(wait_for('the bank button', lambda: control(menu, 'push button', '前往综合题区')))
    bank = wait_for('the random bank', lambda: window(['frame'], '随机题库1.0版'))
    let_time_pass(0.5)
    for node in children(bank):
        if not showing(node):
            fail('the hidden control %s %r is in the tree' % (node.getRoleName(), node.name))
    # Its timers set the texts of hidden controls twice a second.
    mark = events.mark()
    let_time_pass(3)
    hidden = [e for e in events.since(mark) if not e['showing']]
    if hidden:
        fail('hidden controls told of changes: %r' % hidden[:5])

    count = wait_for('the count box', lambda: control(bank, 'text', '题数'))
    count.queryEditableText().setTextContents('1')
    press(wait_for('the start button', lambda: control(bank, 'push button', '开始游戏')))
    box = wait_for('the answer box', lambda: control(bank, 'text', '答案输入框'))
    prompt = wait_for('the prompt on view', lambda: next(
        (n for n in walk(bank) if n.getRoleName() == 'label' and showing(n)
         and n.name == box.description and n.name not in ('', '请设置题目的题数')), None), 5)
    numbers = [n.name for n in walk(bank) if n.getRoleName() == 'label' and showing(n)
               and re.fullmatch('[0-9]+', n.name)]
    number = next((int(n) for n in numbers if n != '1'), 1)
    if not spoken_fits(box.description, bank_prompt(number)):
        fail('the answer box is described by %r, not by the prompt of bank question %d, %r, '
             'with its blanks named' % (box.description, number, bank_prompt(number)))

    take_keyboard(bank, '随机题库1.0版')
    wait_for('the answer box with the focus', lambda: True if focused(box) else None, 5)
    mark = events.mark()
    box.queryEditableText().setTextContents('不对的答案')
    pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)  # Return
    wait_for('the wrong answer told', lambda: events.told('答案不对', mark), 5)

    mark = events.mark()
    box.queryEditableText().setTextContents(slot_one(number))
    wait_for('the right answer to bank question %d (%r) told' % (number, prompt.name),
             lambda: events.told('下一题', mark), 5)


def main():
    server = http.server.HTTPServer(('127.0.0.1', 0), CurrentVersionPage)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    fresh = tempfile.TemporaryDirectory()
    finished = tempfile.TemporaryDirectory()
    # Both volumes done, the bank open, and a few coins.
    for name, text in (('测试.txt', '1314'), ('测试1.txt', '1314'), ('测试2.txt', '3'),
                       ('测试3.txt', '累计完成的题目ll0ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs'),
                       ('测试4.txt', '25')):
        with open(os.path.join(finished.name, name), 'wb') as file:
            file.write(text.encode('gb18030'))
    page = 'http://127.0.0.1:%d/update.txt' % server.server_port
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', LUNZHOU_UPDATE_URL=page)
    # The accessibility bus and its registry up first, for the program to register with.
    wait_for('the accessibility registry', lambda: pyatspi.Registry.getDesktop(0))
    events = Events()
    running = start(dict(environment, LUNZHOU_DATA_DIR=fresh.name))
    try:
        first_lesson(events)
    finally:
        stop(running)
    wait_for('the first program gone', lambda: None if program() else True)
    running = start(dict(environment, LUNZHOU_DATA_DIR=finished.name))
    try:
        random_bank(events)
    finally:
        stop(running)
        server.shutdown()
    print('PASS: the program is called %s; screens are windows called by their titles that hold '
          'what is on view; answer boxes carry their prompts with the blanks named and the '
          'picture they ask about; right and wrong answers are told, in a lesson and in the '
          'bank; hidden controls say nothing; a lesson ends with the focus on the way back'
          % NAME)


main()
