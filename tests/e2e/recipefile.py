"""Recipe collections for the end-to-end tests: small, independent readings
of a collection file (what the program must show is worked out from the file
here, not taken from the program), and generated recipes to write one."""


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


def generated_recipe(i, body_lines=6, keywords=None):
    """The text of recipe number i: a header, a title, keywords (by default
    "generated" and one of fifty), two ingredients and body_lines steps."""
    lines = ['.RH "Recipe number %d" recipe-%d SV "%02d Jan 24"' % (i, i, i % 28 + 1),
             '.RZ "Recipe %d" "a generated one"' % i,
             ".KY %s" % (keywords if keywords is not None else "generated k%d" % (i % 50)),
             '.IH "serves 2" "serves 2"',
             '.IG "1 cup" "flour number %d" "125 g"' % i,
             '.IG "2 tbsp" "butter" "30 g"',
             ".PH"]
    for k in range(body_lines):
        lines.append(".SK %d" % (k + 1))
        lines.append("Step %d of recipe %d: stir the pot slowly and keep "
                     "stirring until everything is smooth and warm." % (k + 1, i))
    return "\n".join(lines) + "\n"
