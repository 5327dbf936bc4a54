#!/usr/bin/env python3
"""The web page of --output=html in a real browser (headless Chromium).

- The page of the whole corpus loads with no error, fetches nothing but
  itself, holds one article per recipe whose title, ingredient rows and
  numbered steps are those of the collection (counted here from its .RZ,
  .IG and .SK lines), and a JSON-LD block per article that parses as a
  schema.org Recipe of the same name.
- Printed, every article starts a page (the PDF has at least as many pages
  as recipes) and the contents are not printed.
- At a phone's width (375 pixels) nothing is wider than the screen.
- A hostile collection (markup, quotes, ampersands and control bytes in
  every field, and in the file name) shows all of it as text: the only
  scripts are the JSON-LD blocks, nothing runs, every block parses.

    python3 test_web_page.py <build dir> <source dir>

Exits 77 (skipped) where Debian's package chromium is not installed.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser, find_chromium, pdf_page_count  # noqa: E402

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def corpus(source):
    path = os.path.normpath(os.path.join(source, "..", "shared", "corpus",
                                         "collection.rcp"))
    return path if os.path.exists(path) else None


def write_page(build, collection, out, extra=()):
    result = subprocess.run(
        [os.path.join(build, "cuisinor"), "--output=html", "--to=" + out,
         *extra, collection], capture_output=True, timeout=120)
    if result.returncode != 0:
        raise SystemExit("cuisinor failed: %r" % result.stderr)


def field(line, n):
    """Field n of a macro line as the dialect splits it."""
    at, k = 0, 0
    while k < n:
        if at < len(line) and line[at] == '"':
            end = line.find('"', at + 1)
        else:
            end = line.find(" ", at)
        if end < 0:
            return ""
        at = end + 1
        while at < len(line) and line[at] == " ":
            at += 1
        k += 1
    if at < len(line) and line[at] == '"':
        end = line.find('"', at + 1)
        return line[at + 1:] if end < 0 else line[at + 1:end]
    end = line.find(" ", at)
    return line[at:] if end < 0 else line[at:end]


ESCAPES = [("\\(12", "\u00bd"), ("\\(14", "\u00bc"), ("\\(34", "\u00be"),
           ("\\(em", "\u2014"), ("\\(mu", "\u00d7"), ("\\(de", "\u00b0"),
           ("\\-", "\u2212"), ("\\z\\(aae", "\u00e9"), ("\\z\\(gaa", "\u00e0"),
           ("\\*:o", "\u00f6"), ("''", "\u201d"), ("``", "\u201c"),
           ("\\fB", ""), ("\\fI", ""), ("\\fR", ""), ("\\fP", "")]


def shown(text):
    for escape, character in ESCAPES:
        text = text.replace(escape, character)
    return " ".join(text.split())


def expected_recipes(path):
    """Per recipe of the collection: its title, .IG lines and .SK lines."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp437").split("\n")
    recipes = []
    for line in lines:
        line = line.rstrip("\r\n\t ")
        if line.startswith(".RH"):
            recipes.append({"name": field(line, 2), "title": None,
                            "ingredients": 0, "steps": 0})
        elif not recipes:
            continue
        elif line.startswith(".RZ") and recipes[-1]["title"] is None:
            recipes[-1]["title"] = shown(field(line, 1))
        elif line.startswith(".IG"):
            recipes[-1]["ingredients"] += 1
        elif line.startswith(".SK"):
            recipes[-1]["steps"] += 1
    for r in recipes:
        if not r["title"]:
            r["title"] = r["name"]
    return recipes


# What the page holds, read in the browser.
ARTICLES = """JSON.stringify(Array.from(document.querySelectorAll('article'),
  a => ({title: a.querySelector('header h2').textContent,
         ingredients: a.querySelectorAll('table.ingredients tbody tr').length,
         steps: a.querySelectorAll('ol.steps > li').length,
         jsonld: Array.from(
           a.querySelectorAll('script[type="application/ld+json"]'),
           s => s.textContent)})))"""

SCRIPTS = "document.querySelectorAll('script').length"
OTHER_SCRIPTS = ("document.querySelectorAll("
                 "'script:not([type=\"application/ld+json\"])').length")
WIDTH = ("Math.max(document.documentElement.scrollWidth,"
         " document.body.scrollWidth)")
PRINT_RULES = """JSON.stringify({
  toc: getComputedStyle(document.querySelector('nav.toc')).display,
  book: getComputedStyle(document.querySelector('header.book')).display,
  breaks: Array.from(document.querySelectorAll('article'),
    a => getComputedStyle(a).breakBefore).filter(b => b !== 'page').length})"""


def pictured(text):
    """Text as the page shows it: control characters as their pictures."""
    return "".join(chr(0x2400 + ord(c)) if ord(c) < 0x20 else
                   "\u2421" if c == "\x7f" else c for c in text)


def check_jsonld(texts, title, where):
    check(len(texts) == 1, "%s: one JSON-LD block, not %d" % (where,
                                                             len(texts)))
    for text in texts:
        try:
            data = json.loads(text)
        except ValueError as e:
            check(False, "%s: the JSON-LD block does not parse: %s" % (where,
                                                                       e))
            continue
        check(data.get("@type") == "Recipe" and
              data.get("@context") == "https://schema.org",
              "%s: the block is no schema.org Recipe" % where)
        check(pictured(data.get("name", "")) == title,
              "%s: JSON-LD name %r, title %r" % (where, data.get("name"),
                                                 title))
        check(isinstance(data.get("recipeIngredient"), list) and
              isinstance(data.get("recipeInstructions"), list),
              "%s: ingredients or instructions missing" % where)


def requests_beside(page, url):
    others = []
    for event in page.browser.events:
        if (event.get("sessionId") == page.session and
                event["method"] == "Network.requestWillBeSent"):
            requested = event["params"]["request"]["url"]
            if requested != url and not requested.startswith("data:"):
                others.append(requested)
    return others


def test_corpus(browser, build, source, work):
    collection = corpus(source)
    if collection is None:
        print("corpus not found (../shared/corpus): its page is not tested")
        return
    out = os.path.join(work, "corpus.html")
    write_page(build, collection, out)
    url = "file://" + out
    expected = expected_recipes(collection)

    page = browser.new_page(width=1280, height=900)
    page.call("Network.enable")
    page.open(url)
    check(page.errors() == [], "corpus page errors: %s" % page.errors()[:5])
    check(requests_beside(page, url) == [],
          "the page fetched %s" % requests_beside(page, url)[:5])
    articles = json.loads(page.evaluate(ARTICLES))
    check(len(articles) == len(expected) == 526,
          "%d articles, %d recipes in the collection" % (len(articles),
                                                         len(expected)))
    for i, (got, want) in enumerate(zip(articles, expected)):
        where = "recipe %d (%s)" % (i + 1, want["name"])
        check(" ".join(got["title"].split()) == want["title"],
              "%s: title %r, collection %r" % (where, got["title"],
                                               want["title"]))
        check(got["ingredients"] == want["ingredients"],
              "%s: %d ingredient rows, %d .IG lines" %
              (where, got["ingredients"], want["ingredients"]))
        check(got["steps"] == want["steps"],
              "%s: %d steps, %d .SK lines" % (where, got["steps"],
                                              want["steps"]))
        check_jsonld(got["jsonld"], got["title"], where)
    check(page.evaluate(OTHER_SCRIPTS) == 0, "the page holds a script")

    page.media("print")
    rules = json.loads(page.evaluate(PRINT_RULES))
    check(rules["toc"] == "none" and rules["book"] == "none",
          "printed, the contents show: %s" % rules)
    check(rules["breaks"] == 0,
          "%d articles do not start a page in print" % rules["breaks"])
    page.media("")
    pages = pdf_page_count(page.pdf())
    print("corpus: %d articles, %d PDF pages" % (len(articles), pages))
    check(pages >= len(articles),
          "the PDF has %d pages for %d recipes" % (pages, len(articles)))

    phone = browser.new_page(width=375, height=812, mobile=True)
    phone.open(url)
    width = phone.evaluate(WIDTH)
    print("corpus at 375 pixels: %d pixels wide" % width)
    check(width <= 375, "at 375 pixels the page is %d pixels wide" % width)


HOSTILE = ("<script>window.pwned=1</script></title></textarea>"
           "<img src=x onerror=window.pwned=2>&amp;&lt;&#39;'&"
           "\x05\x07\x08\x0b\x0c\x0e\x1b\x1f\x7f]]></style>")


def hostile_collection(path):
    """Every field and line of two recipes holds the hostile text: in
    quoted fields without its double quotes, elsewhere with them."""
    h = HOSTILE
    q = h + '"' + "\\(em"
    long_word = "x" * 150
    lines = [
        '.RH %s %s MV%s %s' % (q.replace(" ", ""), "name" + h.replace(" ", ""),
                               h.replace(" ", ""), h.replace(" ", "")),
        '.RZ "%s" "%s"' % (h, h),
        '.KY %s key"word' % h.replace(" ", ""),
        q,
        '.IH "%s" "%s"' % (h, h),
        '.IG "%s" "%s" "%s"' % (h, h, h),
        '.IG "1\\(12 cups" "flour" "190 g"',
        q,
        '.SH "%s"' % h,
        '.IG 2 %s' % h.replace(" ", ""),
        '.PH "%s"' % h,
        '.SK 1',
        q + " .AB",
        '.B "%s"' % h,
        '.I "%s"' % h,
        '.SM "%s"' % h,
        '.AB "%s" "%s" "%s"' % (h, h, h),
        '.TE "%s" "%s" "%s"' % (h, h, h),
        '.SK "%s"' % h,
        q,
        long_word,
        '.NX "%s"' % h,
        q,
        '.WR',
        q,
        q,
    ]
    text = "\r\n".join(lines) + "\r\n"
    with open(path, "wb") as f:
        f.write(text.encode("latin-1"))
        f.write(text.replace("name", "second").encode("latin-1"))


ALLOWED_TAGS = {"HTML", "HEAD", "META", "TITLE", "STYLE", "BODY", "HEADER",
                "H1", "H2", "H3", "P", "NAV", "OL", "LI", "A", "SPAN", "MAIN",
                "ARTICLE", "DL", "DT", "DD", "TIME", "TABLE", "THEAD", "TBODY",
                "TR", "TH", "TD", "B", "I", "SMALL", "BR", "DIV", "SCRIPT"}


def test_hostile(browser, build, work):
    folder = os.path.join(work, "h<i>&\"'")
    os.mkdir(folder)
    collection = os.path.join(folder, "<script>alert(1)<script>&'.rcp")
    hostile_collection(collection)
    out = os.path.join(work, "hostile.html")
    write_page(build, collection, out)
    page = browser.new_page(width=375, height=812, mobile=True)
    page.open("file://" + out)
    check(page.errors() == [], "hostile page errors: %s" % page.errors())
    check(page.evaluate("typeof window.pwned") == "undefined",
          "a hostile text ran as script")
    articles = json.loads(page.evaluate(ARTICLES))
    check(len(articles) == 2, "%d articles in the hostile page" %
          len(articles))
    check(page.evaluate(SCRIPTS) == len(articles),
          "the hostile page has %s scripts" % page.evaluate(SCRIPTS))
    check(page.evaluate(OTHER_SCRIPTS) == 0,
          "a script that is no JSON-LD block")
    tags = set(page.evaluate(
        "Array.from(new Set(Array.from(document.querySelectorAll('*'),"
        " e => e.tagName)))"))
    check(tags <= ALLOWED_TAGS, "hostile markup became elements: %s" %
          (tags - ALLOWED_TAGS))
    check(page.evaluate("document.querySelectorAll('img,textarea').length")
          == 0, "an img or textarea element")
    for article in articles:
        title = article["title"]
        check("<script>window.pwned=1</script></title>" in title,
              "the title does not show its markup as text: %r" % title)
        check("&amp;&lt;&#39;'&" in title, "ampersands, quotes: %r" % title)
        check("\u2407" in title and "\u241b" in title and "\u2421" in title,
              "control bytes are not shown as characters: %r" % title)
        check_jsonld(article["jsonld"], title, "hostile recipe")
    body = page.evaluate("document.body.textContent")
    check(body.count("<script>window.pwned=1</script>") >= 20,
          "the hostile text is not shown in every field")
    check(page.evaluate("document.title").startswith("<script>alert(1)"),
          "the title of the page: %r" % page.evaluate("document.title"))
    width = page.evaluate(WIDTH)
    check(width <= 375, "the hostile page is %d pixels wide at 375" % width)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, source = sys.argv[1], sys.argv[2]
    if find_chromium() is None:
        print("chromium not found (tools/setup-debian.sh installs it): "
              "skipped")
        return 77
    with tempfile.TemporaryDirectory() as work, Browser() as browser:
        test_hostile(browser, build, work)
        test_corpus(browser, build, source, work)
    if failures:
        print("%d failed" % len(failures))
        return 1
    print("web page: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
