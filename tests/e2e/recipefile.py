"""Small, independent readings of a recipe collection for the end-to-end
tests: what the program must show is worked out from the file here, not taken
from the program."""


def collection_lines(path):
    with open(path, "rb") as f:
        return f.read().splitlines(keepends=True)


def recipes_of(lines):
    """The lines of each recipe: from one .RH line to the next."""
    recipes = []
    for line in lines:
        if line.startswith(b".RH"):
            recipes.append([])
        if recipes:
            recipes[-1].append(line)
    return recipes


def rh_lines(path):
    return [line for line in collection_lines(path) if line.startswith(b".RH")]


def field(line, n):
    """Argument n of a macro line: blank-separated, or between quotes."""
    line = line.rstrip(b"\t\r\n ")
    pos, k = 0, 0
    while k < n:
        if line[pos:pos + 1] == b'"':
            end = line.find(b'"', pos + 1)
        else:
            end = line.find(b" ", pos)
        if end < 0:
            return b""
        pos = end + 1
        while line[pos:pos + 1] == b" ":
            pos += 1
        k += 1
    if line[pos:pos + 1] == b'"':
        end = line.find(b'"', pos + 1)
        return line[pos + 1:] if end < 0 else line[pos + 1:end]
    end = line.find(b" ", pos)
    return line[pos:] if end < 0 else line[pos:end]
