#!/usr/bin/env python3
# Both demos played on a real X display, as a new player meets them on a
# desktop: an Xvfb server and the openbox window manager of the test's own
# (x_play.py), the program's boxes and its window found among the display's
# windows, clicked and keyed through XTest and read back from the server. Each
# case ends on the program's exit code, an error log that holds only what the
# case expects (a run without one fails) and no X error anywhere on standard
# error. Every box the cases answer must be the one expected: its title, and
# its picture against a reference picture of it (tests/data/xplay, drawn with
# the font tools/setup.sh installs), so a box naming another file or drawing
# its characters as empty squares fails. A box is answered once the window
# manager has placed and focused it, and must be gone after that one answer.
#   story          the story's first start: the new save folder's box closed by
#                  the window manager (the game goes on to its title), the
#                  first line, a save into slot 1, a line on, its load (the
#                  saved line again), the quit question's Yes: exit 0
#   damaged-table  300 bytes of noise in data/db_cgmode.txt: the box naming it
#                  (after the window is up), OK clicked, the title drawn in the
#                  window again, SIGTERM: exit 0, the damaged lines in the
#                  error log and nothing else
#   box-above      the damaged table's box up, a click on the game's window
#                  beside it: the box stays above the window, on the screen
#                  and focused, and Return answers it; the title drawn again,
#                  SIGTERM: exit 0. The damaged table's box is the game
#                  window's dialog (WM_TRANSIENT_FOR) in both its cases.
#   missing-script no compiled script: its box (after the new save folder's),
#                  OK: exit 1, the box's text on standard error and in the
#                  error log
#   small-display  the story on a 1024x600 screen: the window is fitted so
#                  that all of its frame lies on the screen; SIGTERM: exit 0
#   leave-full-screen the story on a 1280x800 screen: full screen turned on in
#                  the settings, F12: the window is fitted again as at the
#                  start, all of its frame on the screen; SIGTERM: exit 0
#   duel           the card game's full-deck duel (--start-battle Veteran): the
#                  special skill's "?" clicked and its window seen, Escape and
#                  the quit question's Yes: exit 0
#   display-lost   the story's X server ended under it at its title, and in
#                  another run while it draws its first scene: exit 3 within 30 s,
#                  "userconf.dat" and "permanent.dat" written, the loss told on
#                  standard error and in the error log with what was kept
#   display-lost-ending SIGTERM and the X server's end at once, as a logout
#                  gives them, in six runs: exit 0 within 30 s, both files written
# On a failure the last picture of the awaited window is written beside the
# test (gxplayer_x_CASE.png); for a box that is not the one expected, the box
# as it showed, to look at, and to keep as its reference when its text or the
# font changed.
# Usage: gxplayer_x_test.py CASE GXPLAYER DEMO DEMO_CARDS REFERENCES
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from x_play import Failure, Picture, XDisplay, wait_for

GAME_WIDTH, GAME_HEIGHT = 1280, 720
# How long an answered box may stay up: a box that took its answer is gone at
# once, and the answer is given only to a box that is placed and focused, so
# one still up this long after it lost its answer.
ANSWER_TAKES = 30
# The boxes the cases answer: the title each must have and its reference picture.
BOXES = {
    "demo save folder": ("gxplayer demo", "box_demo_save_folder.png"),
    "cards save folder": ("The Lantern Cellar", "box_cards_save_folder.png"),
    "damaged table": ("gxplayer demo", "box_damaged_table.png"),
    "missing script": ("gxplayer demo", "box_missing_script.png"),
}
# How a box read may differ from its reference (Picture.text_apart): its
# characters may lie up to DRIFT pixels off along a line (a font hinting
# differently rounds their widths another way, and the box is then up to twice
# that wider or narrower), and where it lies best a character's cell (10x20)
# may hold at most STROKES_APART pixels apart. The same font hinted by
# FreeType's auto-hinter or its light hinting leaves at most 8 apart; one
# Latin letter changed leaves 21, characters drawn as empty squares 87.
DRIFT = 6
STROKES_APART = 12


def game_window(w):
    return w["width"] == GAME_WIDTH and w["height"] == GAME_HEIGHT


class Play:
    """One run of the program on the display, with its home, its game's copy and its output."""

    def __init__(self, display, home, player, references):
        self.display, self.home, self.player, self.references = display, home, player, references
        self.process = None
        self.last = None  # the last picture read, written out on a failure

    def start(self, game, name, *args):
        self.game = os.path.join(self.home, "game")
        shutil.copytree(game, self.game)
        self.save = os.path.join(self.home, "Documents", name)
        env = dict(os.environ, DISPLAY=self.display.name, HOME=self.home, XDG_RUNTIME_DIR=self.home,
                   SDL_AUDIODRIVER="dummy")
        for variable in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "XDG_DOCUMENTS_DIR"):
            env.pop(variable, None)
        env["ASAN_OPTIONS"] = "intercept_tls_get_addr=0" + (":" + env["ASAN_OPTIONS"] if "ASAN_OPTIONS" in env else "")
        self.stdout = open(os.path.join(self.home, "stdout.txt"), "wb")
        self.stderr = open(os.path.join(self.home, "stderr.txt"), "wb")
        self.process = subprocess.Popen([self.player, "--game", self.game] + list(args), env=env, cwd=self.home,
                                        stdin=subprocess.DEVNULL, stdout=self.stdout, stderr=self.stderr)

    def alive(self):
        return self.process.poll() is None

    def window(self, what, test):
        """The program's window that passes test(window), once it is up."""
        def probe():
            if not self.alive():
                raise Failure("%s: the program ended with %d first\n%s" % (what, self.process.returncode,
                                                                          self.output()))
            return next((w for w in self.display.windows(self.process.pid) if test(w)), None)
        return wait_for(what, probe)

    def box(self, what):
        return self.window(what, lambda w: not game_window(w))

    def game_window(self):
        return self.window("the game's window", game_window)

    def picture(self, what, window, test, limit=120):
        """The window's first picture that passes test(picture), within `limit` seconds."""
        def probe():
            if not self.alive():
                raise Failure("%s: the program ended with %d first\n%s" % (what, self.process.returncode,
                                                                          self.output()))
            self.last = self.display.read(window)
            return self.last if self.last and test(self.last) else None
        return wait_for(what, probe, limit)

    def settled(self, what, window, test, region):
        """The window's picture once it passes test(picture) and the region (left, top, right,
        bottom) has kept still over three reads: what is clicked there then takes the click."""
        still = [0, None]

        def test_still(p):
            if not test(p):
                still[:] = [0, None]
                return False
            before = still[1]
            still[1] = p
            still[0] = still[0] + 1 if before and p.differs(before, *region, by=0) == 0 else 0
            return still[0] >= 3
        return self.picture(what, window, test_still)

    def ended(self, what):
        def probe():
            return self.process.poll() is not None
        wait_for(what, probe)
        return self.process.returncode

    def standard_error(self):
        """All the program wrote to standard error so far."""
        self.stderr.flush()
        with open(os.path.join(self.home, "stderr.txt"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def output(self):
        """The end of standard error, for a failure's message (main() keeps the whole of it)."""
        return "standard error:\n" + self.standard_error()[-3000:]

    def error_log(self):
        """The error log's lines. Every run writes one in its save folder: a missing one is a
        failure (a run that logged nowhere, or a save folder not where the case looks)."""
        path = os.path.join(self.save, "error.log")
        if not os.path.exists(path):
            raise Failure("no error log at %s" % path)
        with open(path, "rb") as f:
            return f.read().decode("utf-16").replace("\r", "").splitlines()

    def stop(self):
        if self.process and self.alive():
            self.process.kill()
            self.process.wait()


def shown_box(play, what, expected, before=None, owner=None):
    """The program's box (a window not the game's, other than the box `before`), once it shows
    the box's light face with its text's ink over the OK button; it must be the box BOXES names
    `expected`, and with `owner` (a window) that window's dialog."""
    box = play.window(what, lambda w: not game_window(w) and (before is None or w["id"] != before["id"]))
    title, reference = BOXES[expected]
    if box["title"] != title:
        raise Failure("%s is titled %r, not %r" % (what, box["title"], title))
    path = os.path.join(play.references, reference)
    if not os.path.exists(path):
        play.picture(what + " drawn", box, box_face)
        raise Failure("%s has no reference picture %s" % (what, path))
    want = Picture.load_png(path)
    # A window just mapped can show what lay there before until the box has
    # drawn itself: the box read is compared until it matches, for a while.
    off = ["it was not drawn"]

    def expected_text(p):
        if not box_face(p):
            return False
        if p.height != want.height or abs(p.width - want.width) > 2 * DRIFT:
            off[0] = "it is %dx%d, the expected one %dx%d: another text" % (p.width, p.height, want.width,
                                                                           want.height)
            return False
        apart, (x, y) = p.text_apart(want, drift=DRIFT)
        off[0] = "%d pixels apart in the cell at (%d, %d)" % (apart, x, y)
        return apart <= STROKES_APART
    try:
        play.picture(what + " showing the text of " + reference, box, expected_text, ANSWER_TAKES)
    except Failure as failure:
        raise Failure("%s (the last read: %s)" % (failure, off[0]))
    if owner and play.display.transient_for(box) != owner["id"]:
        raise Failure("%s is not the game window's dialog: WM_TRANSIENT_FOR %s, not %#x" % (
            what, play.display.transient_for(box), owner["id"]))
    return box


def box_face(p):
    """A box's picture: its light face with its text's ink over the OK button."""
    return p.near(2, 2, (0xF2, 0xF2, 0xF2), 2) and p.count(0, 0, p.width, p.height - 56, lambda c: c[0] < 0x80) > 100


def box_gone(play, box):
    return not play.alive() or all(w["id"] != box["id"] for w in play.display.windows(play.process.pid))


def answer(play, box, what, give):
    """Gives the box its answer (give(box): a click, a key, the window manager's close) once the
    window manager has placed and focused it (an answer given while it still places a new
    window can go elsewhere), once. Returns once the box is gone (or the program, which a box
    can end); a box still up ANSWER_TAKES s after its answer lost it, and the case fails."""
    seen = {}
    wait_for(what + " placed and focused", lambda: play.display.placed(box, seen))
    give(box)
    try:
        wait_for(what + " gone after its answer", lambda: box_gone(play, box), ANSWER_TAKES)
    except Failure:
        play.last = play.display.read(box) or play.last
        raise Failure("%s is still up %d s after its answer: the answer was lost" % (what, ANSWER_TAKES))


def first_start_box(play, expected, give=None):
    """The new save folder's box of a first start (BOXES' `expected`), answered by Return or `give`."""
    box = shown_box(play, "the new save folder's box", expected)
    answer(play, box, "the new save folder's box", give or (lambda b: play.display.key("Return", b)))
    return box


def click_ok(play):
    """What clicks a box's OK button (centred, 18 above its bottom edge, 30 high) in its middle."""
    return lambda box: play.display.click(box, box["width"] // 2, box["height"] - 18 - 15)


def clean_log(play, allowed=lambda line: False):
    """Every line of the error log is a box's ("[caption] text") or one `allowed` accepts, and
    the program told no X error anywhere on standard error (the log has them only from the time
    the save folder is known)."""
    unexpected = [l for l in play.error_log() if l and not l.startswith("[") and not allowed(l)]
    if unexpected:
        raise Failure("the error log holds:\n" + "\n".join(unexpected[:20]))
    told = [l for l in play.standard_error().splitlines() if l.startswith("X error")]
    if told:
        raise Failure("the program told X errors:\n" + "\n".join(told[:20]))


YES = (564, 300)
TEXT = (240, 555, 1200, 600)  # the message window's first line


def light(c):
    return c[0] > 200 and c[1] > 200 and c[2] > 200


def title_drawn(p):
    """The demo's title: its background's top row and the start button's frame."""
    return p.near(20, 0, (0x1E, 0x2A, 0x4A)) and p.near(521, 404, (0xD0, 0xD8, 0xE8))


def ink(c):
    """The message text's pixels, white or in the read text's yellow."""
    return c[0] > 180 and c[1] > 150


def line_shown(p):
    """The story's message window with a typed line in it."""
    return p.near(45, 600, (42, 37, 40), 8) and p.count(*TEXT, ink) > 150


def same_line(a, b):
    """Whether two pictures show the same line: their text's pixels at the same places, whatever
    their colour."""
    left, top, right, bottom = TEXT
    off = sum(1 for y in range(top, bottom) for x in range(left, right) if ink(a.at(x, y)) != ink(b.at(x, y)))
    return off * 5 < max(a.count(*TEXT, ink), b.count(*TEXT, ink))


def slot_screen(p):
    """The save or load screen: its heading and the first slot plate's frame."""
    return p.count(52, 45, 160, 85, light) > 100 and p.near(53, 245, (208, 216, 232))


def question(p):
    """The overlay's question (save, load, quit) with its Yes button."""
    return p.near(401, 240, (184, 196, 220)) and p.near(505, 300, (208, 216, 232))




def quit_by_yes(play, window):
    play.settled("the quit question", window, question, (505, 281, 623, 319))
    play.display.click(window, *YES)
    code = play.ended("the end after the quit question's Yes")
    if code != 0:
        raise Failure("the quit ended with %d, not 0\n%s" % (code, play.output()))


def case_story(play, demo, cards):
    play.start(demo, "gxplayer_demo_SAVE")
    # The first start's box, closed by the window manager: the game goes on.
    first_start_box(play, "demo save folder", play.display.close)
    window = play.game_window()
    play.settled("the title", window, title_drawn, (520, 380, 760, 428))
    play.display.click(window, 640, 404)
    play.settled("the first line", window, line_shown, TEXT)
    play.display.click(window, 1072, 497)  # the message window's Save
    play.settled("the save screen", window, slot_screen, (52, 134, 628, 254))
    play.display.click(window, 340, 194)  # slot 1
    play.settled("the save question", window, question, (505, 281, 623, 319))
    play.display.click(window, *YES)
    wait_for("the save in slot 1", lambda: os.path.exists(os.path.join(play.save, "gamesave_001.gd")))
    play.settled("the save screen after saving", window, lambda p: slot_screen(p) and not question(p),
                 (1080, 72, 1240, 120))
    play.display.click(window, 1160, 96)  # Back
    saved = play.settled("the saved line again", window, line_shown, TEXT)
    play.display.click(window, 640, 300)
    play.settled("a line on", window, lambda p: line_shown(p) and not same_line(p, saved), TEXT)
    play.display.click(window, 1140, 497)  # the message window's Load
    play.settled("the load screen", window, slot_screen, (52, 134, 628, 254))
    play.display.click(window, 340, 194)
    play.settled("the load question", window, question, (505, 281, 623, 319))
    play.display.click(window, *YES)
    play.settled("the loaded line", window, lambda p: line_shown(p) and same_line(p, saved), TEXT)
    play.display.key("Escape", window)
    quit_by_yes(play, window)
    clean_log(play)


def damage_table(game):
    """300 bytes of noise in the gallery's table: a fixed congruential sequence, the same on every machine."""
    noise, x = bytearray(), 116
    for _ in range(300):
        x = (x * 75 + 74) % 65537
        noise.append(x % 256)
    with open(os.path.join(game, "data", "db_cgmode.txt"), "wb") as f:
        f.write(noise)


def damaged_table_box(play, demo):
    """A start with the damaged table: the game's window and the table's box, once the window is up."""
    damaged = os.path.join(play.home, "damaged")
    shutil.copytree(demo, damaged)
    damage_table(damaged)
    play.start(damaged, "gxplayer_demo_SAVE")
    first = first_start_box(play, "demo save folder")
    window = play.game_window()
    return window, shown_box(play, "the damaged table's box", "damaged table", first, window)


def title_where_the_box_stood(play, window, box):
    """The title drawn where the box stood, the game drawing on; SIGTERM: exit 0, the damaged
    lines in the error log and nothing else."""
    play.settled("the title after the box", window, title_drawn, (box["x"] - window["x"], box["y"] - window["y"],
                                                                 box["x"] - window["x"] + box["width"],
                                                                 box["y"] - window["y"] + box["height"]))
    play.process.send_signal(signal.SIGTERM)
    code = play.ended("the end after SIGTERM")
    if code != 0:
        raise Failure("SIGTERM ended the run with %d, not 0\n%s" % (code, play.output()))
    lines = play.error_log()
    if not any("(File:data/db_cgmode.txt/Line:" in l for l in lines):
        raise Failure("the damaged lines are not in the error log:\n" + "\n".join(lines[:20]))
    clean_log(play, lambda l: "(File:data/db_cgmode.txt/Line:" in l or l.startswith("详情请参阅"))


def case_damaged_table(play, demo, cards):
    window, box = damaged_table_box(play, demo)
    answer(play, box, "the damaged table's box", click_ok(play))
    title_where_the_box_stood(play, window, box)


def case_box_above(play, demo, cards):
    window, box = damaged_table_box(play, demo)
    seen = {}
    wait_for("the damaged table's box placed and focused", lambda: play.display.placed(box, seen))
    # A click on the game's window beside the box, once the window manager has handled it.
    spot = (40, 40)
    if box["x"] <= window["x"] + spot[0] < box["x"] + box["width"] and \
            box["y"] <= window["y"] + spot[1] < box["y"] + box["height"]:
        raise Failure("the box covers the game window's %s" % (spot,))
    play.display.click(window, *spot)
    play.display.window_manager_caught_up()

    state = {}

    def above():
        stack = play.display.stacking()
        state["the box above the window"] = box["id"] in stack and window["id"] in stack and \
            stack.index(box["id"]) > stack.index(window["id"])
        state["the box focused"] = play.display.focus() == box["id"]
        play.last = play.display.read_screen(box["x"], box["y"], box["width"], box["height"])
        state["the box on the screen"] = bool(play.last and box_face(play.last))
        return all(state.values())
    try:
        wait_for("the box above the game's window, on the screen and focused after the click on the window",
                 above, 30)
    except Failure as failure:
        raise Failure("%s (%s)" % (failure, ", ".join("%s: %s" % (k, "yes" if v else "no") for k, v in state.items())))
    play.display.key("Return")
    wait_for("the box gone after its Return", lambda: box_gone(play, box), 30)
    title_where_the_box_stood(play, window, box)


def case_missing_script(play, demo, cards):
    missing = os.path.join(play.home, "missing")
    shutil.copytree(demo, missing)
    os.remove(os.path.join(missing, "bincode", "kivcode.qvb"))
    play.start(missing, "gxplayer_demo_SAVE")
    box = shown_box(play, "the missing script's box", "missing script", first_start_box(play, "demo save folder"))
    answer(play, box, "the missing script's box", click_ok(play))
    code = play.ended("the end after the box")
    if code != 1:
        raise Failure("the failed start ended with %d, not 1\n%s" % (code, play.output()))
    if "[bincode/kivcode.qvb]" not in play.standard_error():
        raise Failure("the missing script's box is not on standard error\n" + play.output())
    if not any("[bincode/kivcode.qvb]" in l for l in play.error_log()):
        raise Failure("the missing script's box is not in the error log:\n" + "\n".join(play.error_log()))
    clean_log(play, lambda l: "bincode/kivcode.qvb" in l or l.startswith("详情请参阅"))


def case_duel(play, demo, cards):
    play.start(cards, "gxplayer_cards_SAVE", "--start-battle", "Veteran")
    first_start_box(play, "cards save folder")
    window = play.game_window()
    skill = (462, 482, 818, 598)  # where the special skill's window opens

    def card_selection(p):
        return p.count(24, 122, 420, 158, light) > 100 and p.count(1136, 436, 1228, 468, light) > 40
    before = play.settled("the first card selection", window, card_selection, (302, 662, 342, 700))
    play.display.click(window, 323, 680)  # the player's "?"
    play.settled("the special skill's window", window,
                 lambda p: p.differs(before, *skill) > 2000 and p.count(466, 512, 560, 560, light) > 150, skill)
    play.display.key("Escape", window)
    quit_by_yes(play, window)
    clean_log(play)


def frame_on_screen(play, window, width, height):
    """The window's whole frame (its client and the window manager's _NET_FRAME_EXTENTS) on a
    width x height screen, once the window manager has framed it; None before."""
    extents = play.display.frame_extents(window)
    if not extents or not any(extents):
        return None
    left, right, top, bottom = extents
    w = next((v for v in play.display.windows(play.process.pid) if v["id"] == window["id"]), None)
    if w is None:
        return None
    frame = (w["x"] - left, w["y"] - top, w["x"] + w["width"] + right, w["y"] + w["height"] + bottom)
    play.frame = frame
    return frame[0] >= 0 and frame[1] >= 0 and frame[2] <= width and frame[3] <= height or None


def whole_frame(play, window, width, height, what=""):
    """Waits until the window is framed with all of its frame on the screen."""
    play.frame = None
    try:
        wait_for("the whole frame on the %dx%d screen%s" % (width, height, what),
                 lambda: frame_on_screen(play, window, width, height), 60)
    except Failure as failure:
        raise Failure("%s (the frame: %s)" % (failure, play.frame))


def end_by_sigterm(play):
    play.process.send_signal(signal.SIGTERM)
    code = play.ended("the end after SIGTERM")
    if code != 0:
        raise Failure("SIGTERM ended the run with %d, not 0\n%s" % (code, play.output()))
    clean_log(play)


def framed_story(play, demo, case):
    """The story started on the case's screen, its window once all of its frame lies on it."""
    width, height = SCREENS[case]
    play.start(demo, "gxplayer_demo_SAVE")
    first_start_box(play, "demo save folder")
    window = play.window("the game's window", lambda w: w["width"] > 800)
    whole_frame(play, window, width, height)
    return window, width, height


def case_small_display(play, demo, cards):
    framed_story(play, demo, "small-display")
    end_by_sigterm(play)


def case_leave_full_screen(play, demo, cards):
    window, width, height = framed_story(play, demo, "leave-full-screen")

    def full_screen():
        # The title's Settings, then the settings' Full screen On, until the
        # window covers the screen (a click before a screen is up is lost).
        now = next((w for w in play.display.windows(play.process.pid) if w["id"] == window["id"]), None)
        if now and (now["x"], now["y"], now["width"], now["height"]) == (0, 0, width, height):
            return True
        if now:
            play.display.click(now, 639, 583)
            play.display.click(now, 445, 299)
        return None
    wait_for("full screen", full_screen, step=2.0)
    play.display.key("F12")
    whole_frame(play, window, width, height, " after full screen")
    end_by_sigterm(play)


# What a display lost under the player leaves: its status within this many seconds, the settings
# and the permanent data, and the line that tells it.
LOST_ENDS_WITHIN = 30
USER_FILES = ("userconf.dat", "permanent.dat")
# SIGTERM and the server's end at once: the end of the run and the loss of its display race.
ENDING_RUNS = 6


def story_title(play, demo):
    """The story's first start up to its title (the new save folder's box answered)."""
    play.start(demo, "gxplayer_demo_SAVE")
    first_start_box(play, "demo save folder")
    window = play.game_window()
    play.settled("the title", window, title_drawn, (520, 380, 760, 428))
    return window


def lost_display_end(play, what, status, at_once=None):
    """Ends the display's X server under the player (at_once() called as it goes) and checks the
    end: the status within LOST_ENDS_WITHIN s, the user files written, and the loss told on
    standard error and in the error log alike, once at most, and nothing else logged. Returns the
    lines that told it (none when the player had ended before it met the loss)."""
    play.display.end_server(at_once)
    try:
        wait_for("the player's end after " + what, lambda: not play.alive(), LOST_ENDS_WITHIN)
    except Failure as failure:
        raise Failure("%s\n%s" % (failure, play.output()))
    code = play.process.returncode
    if code != status:
        raise Failure("%s: the player ended with %d, not %d\n%s" % (what, code, status, play.output()))
    missing = [f for f in USER_FILES if not os.path.exists(os.path.join(play.save, f))]
    if missing:
        raise Failure("%s: %s not written\n%s" % (what, ", ".join(missing), play.output()))
    told = [l for l in play.standard_error().splitlines() if l.startswith("X display")]
    logged = [l for l in play.error_log() if l.startswith("X display")]
    if told != logged or len(told) > 1:
        raise Failure("%s: the loss told on standard error %s and in the error log %s" % (what, told, logged))
    clean_log(play, lambda l: l.startswith("X display"))
    return told


def on_fresh_displays(play, runs, run):
    """run(play, n) for n = 0 .. runs - 1: the first on the harness's display and home, each
    other on a display and in a home of its own, ended after it."""
    for n in range(runs):
        if n == 0:
            run(play, n)
            continue
        home = os.path.join(play.home, "run%d" % n)
        os.mkdir(home)
        display = XDisplay(home)
        again = Play(display, home, play.player, play.references)
        try:
            run(again, n)
        finally:
            again.stop()
            display.stop()


def case_display_lost(play, demo, cards):
    """The X server ends under the story, while it waits at its title and while it draws the
    first scene: each time the player ends with 3 within the bound, its files written and the
    loss told with them."""
    def run(play, n):
        what = ("the title waiting", "the first scene drawn")[n]
        window = story_title(play, demo)
        written = [f for f in USER_FILES if os.path.exists(os.path.join(play.save, f))]
        if written:
            raise Failure("%s written before the end: the case cannot tell who wrote them" % written)
        if n == 1:
            play.display.click(window, 640, 404)  # the title's start
            # The title going: the frames of the scene's start are drawn.
            play.picture("the title going after its start", window, lambda p: not title_drawn(p))
        told = lost_display_end(play, "the server's end under " + what, 3)
        expected = "lost, the program ends with status 3: the settings and the permanent data were written in "
        if not told or expected not in told[0] or not told[0].endswith("/gxplayer_demo_SAVE/"):
            raise Failure("%s: the loss is told as %s" % (what, told))
    on_fresh_displays(play, 2, run)


def case_display_lost_ending(play, demo, cards):
    """SIGTERM and the X server's end at once, as a logout gives them, ENDING_RUNS times: each run
    ends with 0 within the bound, its files written."""
    met = []

    def run(play, n):
        story_title(play, demo)
        told = lost_display_end(play, "SIGTERM and the server's end at once (run %d)" % (n + 1), 0,
                                lambda: play.process.send_signal(signal.SIGTERM))
        met.extend(told)
    on_fresh_displays(play, ENDING_RUNS, run)
    print("the loss met in %d of %d ends%s" % (len(met), ENDING_RUNS, "".join("\n  " + l for l in met)))


CASES = {"story": case_story, "damaged-table": case_damaged_table, "box-above": case_box_above,
         "missing-script": case_missing_script, "duel": case_duel, "small-display": case_small_display,
         "leave-full-screen": case_leave_full_screen,
         "display-lost": case_display_lost, "display-lost-ending": case_display_lost_ending}
# The screens of the cases that need another than the harness's own.
SCREENS = {"small-display": (1024, 600), "leave-full-screen": (1280, 800)}


def main():
    case, player, demo, cards, references = sys.argv[1:6]
    home = tempfile.mkdtemp(prefix="gxplayer_x_")
    display = None
    play = None
    try:
        display = XDisplay(home, *SCREENS.get(case, (1600, 1000)))
        play = Play(display, home, os.path.abspath(player), os.path.abspath(references))
        CASES[case](play, os.path.abspath(demo), os.path.abspath(cards))
    except Failure as failure:
        if play and play.last:
            shot = os.path.abspath("gxplayer_x_%s.png" % case)
            play.last.save_png(shot)
            print("the last picture read: " + shot, file=sys.stderr)
        if play and play.process:
            kept = os.path.abspath("gxplayer_x_%s.stderr.txt" % case)
            play.stderr.flush()
            shutil.copyfile(os.path.join(home, "stderr.txt"), kept)
            print("the program's whole standard error: " + kept, file=sys.stderr)
        print("gxplayer on X, %s: %s" % (case, failure), file=sys.stderr)
        return 1
    finally:
        if play:
            play.stop()
        if display:
            display.stop()
        shutil.rmtree(home, ignore_errors=True)
    print("gxplayer on X, %s: ok" % case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
