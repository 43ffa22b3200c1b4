#!/usr/bin/env python3
"""Draws the program's pictures as XPM text files in shell/pictures/.

The XPM files are the sources that the resource compiler reads; this script is only how
they were first drawn. Run it again after a change here, look at the results, and commit
the XPMs with it.
"""
import math
import os
import sys

# Characters of the pictures, each a colour of the standard 16-colour palette.
COLOURS = {
    ' ': 'None',
    '#': '#000000',  # black
    'r': '#800000',  # dark red
    'g': '#008000',  # dark green
    'b': '#000080',  # dark blue
    'd': '#808080',  # dark grey
    '.': '#CCCCCC',  # pale grey
    'R': '#FF0000',  # red
    'G': '#00FF00',  # green
    'B': '#0000FF',  # blue
    'w': '#FFFFFF',  # white
}


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.rows = [[fill] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        """Fills x0..x1, y0..y1 inclusive; y counts down from the top."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def bevel(self, x0, y0, x1, y1, upper_left, lower_right):
        for x in range(x0, x1 + 1):
            self.set(x, y0, upper_left)
            self.set(x, y1, lower_right)
        for y in range(y0, y1 + 1):
            self.set(x0, y, upper_left)
            self.set(x1, y, lower_right)

    def xpm(self, name):
        used = sorted({c for row in self.rows for c in row}, key=list(COLOURS).index)
        lines = ['/* XPM */', f'static char *{name}[] = {{', '/* columns rows colours chars-per-pel */',
                 f'"{self.width} {self.height} {len(used)} 1",']
        lines += [f'"{c} c {COLOURS[c]}",' for c in used]
        lines.append('/* pels */')
        lines += [f'"{"".join(row)}",' for row in self.rows]
        lines[-1] = lines[-1].rstrip(',')
        lines.append('};')
        return '\n'.join(lines) + '\n'


def lamp(lit):
    """A round lamp in a sunken circular bezel on pale grey, 13 x 13."""
    c = Canvas(13, 13, '.')

    def distance(x, y):
        return math.hypot(x - 6, y - 6)

    def in_lamp(x, y):
        return distance(x, y) <= 4.5

    for y in range(13):
        for x in range(13):
            if in_lamp(x, y):
                c.set(x, y, 'R' if lit else 'r')
            elif distance(x, y) <= 6.5:
                # The bezel: shadow on the upper left, light on the lower right, and a
                # deeper shadow where the upper left meets the lamp.
                side = x + y - 12
                touches = any(in_lamp(x + dx, y + dy) for dx, dy in ((1, 0), (0, 1)))
                c.set(x, y, ('#' if touches else 'd') if side < 0 else 'w' if side > 0 else '.')
    highlight = 'w' if lit else 'R'
    for x, y in ((4, 4), (5, 4), (4, 5)):
        c.set(x, y, highlight)
    return c


def plate():
    """The raised pale grey plate with its black outline, 48 x 24."""
    c = Canvas(48, 24, '.')
    c.bevel(0, 0, 47, 23, '#', '#')
    c.bevel(1, 1, 46, 22, 'w', 'd')
    return c


# Capitals 5 pels wide and 7 high.
LETTERS = {
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'W': ['#...#', '#...#', '#...#', '#.#.#', '#.#.#', '##.##', '#...#'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
}


def power(lit):
    c = plate()
    word = 'POWER'
    width = len(word) * 6 - 1
    x0, y0 = (48 - width) // 2, 3
    for i, letter in enumerate(word):
        for y, row in enumerate(LETTERS[letter]):
            for x, pel in enumerate(row):
                if pel == '#':
                    c.set(x0 + 6 * i + x, y0 + y, '#')
    # The lamp bar in a sunken frame in the lower half.
    c.bevel(9, 13, 38, 20, 'd', 'w')
    c.bevel(10, 14, 37, 19, '#', '.')
    c.fill(11, 15, 36, 18, 'G' if lit else 'g')
    return c


def frame(left):
    c = plate()
    c.fill(left, 5, left + 3, 18, '#')
    return c


def diskette():
    """The program's icon: a 3.5-inch diskette, 32 x 32, transparent around it."""
    c = Canvas(32, 32, ' ')
    # The body, dark blue in a black outline, its upper right corner cut off.
    c.fill(2, 2, 29, 29, 'b')
    for i in range(4):
        for x in range(26 + i, 30):
            c.set(x, 2 + i, ' ')
    for y in range(2, 30):
        for x in range(2, 30):
            if c.rows[y][x] != ' ' and any(c.rows[y + dy][x + dx] == ' ' or not (2 <= x + dx <= 29 and 2 <= y + dy <= 29)
                                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, -1))):
                c.set(x, y, '#')
    # The metal shutter from the top edge down, with its window.
    c.fill(9, 3, 22, 12, '.')
    c.bevel(9, 3, 22, 12, 'w', 'd')
    c.fill(17, 5, 19, 10, 'd')
    c.fill(18, 6, 18, 9, '#')
    # The white label with its writing lines, at the bottom.
    c.fill(6, 16, 25, 28, 'w')
    c.bevel(6, 16, 25, 28, 'd', 'd')
    c.fill(8, 19, 15, 19, 'R')
    for y in (22, 25):
        c.fill(8, y, 23, y, 'B')
    # The write-protect window at the lower left.
    c.fill(3, 26, 4, 27, '#')
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '../../shell/pictures')
    pictures = {
        'lamp_unlit': lamp(False),
        'lamp_lit': lamp(True),
        'power_lit': power(True),
        'power_dark': power(False),
        'diskette': diskette(),
    }
    for k in range(6):
        pictures[f'busy_{k}'] = frame(7 + 4 * k)
    for name, canvas in pictures.items():
        with open(os.path.join(out, name + '.xpm'), 'w') as f:
            f.write(canvas.xpm(name))


if __name__ == '__main__':
    main()
