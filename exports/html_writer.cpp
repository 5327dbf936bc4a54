// The page is written in one pass over the recipes after a first pass
// that reads only their titles, for the table of contents.  An article is
// written from the body of the recipe in source order: what is open (a
// paragraph, an ingredient table, a list of steps) is closed by whatever
// cannot go on inside it, and text that follows an ingredient or a step
// (after a paragraph break) stays in that ingredient's row or that step.
// Every text of the recipe goes through appendHtmlText.
#include "exports/html_writer.h"

#include <variant>

#include "console/version.h"
#include "exports/export_text.h"
#include "exports/jsonld_writer.h"

namespace {

// The selectors name the classes and elements that ArticleWriter, pageHead and contents write, so
// a class renamed there must be renamed here. In print the page header and the contents are hidden
// and every article starts a new page in two columns.
constexpr char StyleSheet[] = R"(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;background:#fdfcf8;color:#222;font:17px/1.5 Georgia,"DejaVu Serif","Times New Roman",serif;overflow-wrap:anywhere}
.book,.toc,main{max-width:48rem;margin:0 auto;padding:0 1rem}
h1,h2,h3,th,dt{font-family:"Helvetica Neue",Arial,"DejaVu Sans",sans-serif}
h1,h2,h3{line-height:1.2}
h1{font-size:2rem;margin:1.5rem 0 .25rem}
.book p{margin:0 0 1rem;color:#555}
.toc h2{font-size:1.2rem}
.toc ol{padding-left:2.5rem;columns:2 18rem;column-gap:2rem}
.toc li{break-inside:avoid;margin:0 0 .2rem}
.toc .sub{color:#666;font-size:.9em}
a{color:#7a3b12}
article{border-top:2px solid #c9b79c;padding:1rem 0 2rem}
article>header h2{font-size:1.6rem;margin:.5rem 0 .1rem}
article .subtitle{font-style:italic;color:#555;margin:0 0 .5rem}
dl.facts{display:grid;grid-template-columns:max-content 1fr;gap:0 .75rem;font-size:.9rem;color:#555;margin:.5rem 0 1rem}
dl.facts dt{font-weight:bold}
dl.facts dd{margin:0}
h3{font-size:1.05rem;text-transform:uppercase;letter-spacing:.04em;color:#7a3b12;margin:1.25rem 0 .4rem}
h3 .yield{text-transform:none;letter-spacing:0;font-weight:normal;color:#555}
table.ingredients{border-collapse:collapse;width:100%;margin:0 0 .5rem}
table.ingredients th{text-align:left;font-size:.75rem;text-transform:uppercase;color:#777;border-bottom:1px solid #ccc;padding:.2rem .6rem .2rem 0}
table.ingredients td{vertical-align:top;padding:.2rem .6rem .2rem 0;border-bottom:1px dotted #ddd}
table.ingredients td.amount{width:22%}
ol.steps{padding-left:2rem}
ol.steps li{margin:.4rem 0}
ol.steps li.unnumbered{list-style:none}
ol.steps li.unnumbered .number{font-weight:bold}
p.label{margin:.5rem 0 0;font-weight:bold}
.gap{height:1em}
@media (max-width:40rem){
body{font-size:16px}
.book,.toc,main{padding:0 .75rem}
.toc ol{padding-left:1.75rem}
dl.facts{grid-template-columns:1fr}
dl.facts dd{margin:0 0 .25rem}
table.ingredients td.amount{width:28%}
ol.steps{padding-left:1.5rem}
}
@page{margin:12mm 14mm}
@media print{
.book,.toc{display:none}
body{background:none;font-size:10pt;line-height:1.3}
main{max-width:none;padding:0}
article{break-before:page;border:0;padding:0;columns:2;column-gap:8mm}
article>header{column-span:all}
article>header h2{font-size:15pt;margin:0}
dl.facts{margin:.2rem 0 .4rem;font-size:8.5pt}
h3{break-after:avoid;margin:.6rem 0 .2rem;font-size:10pt}
p{margin:.3rem 0}
ol.steps li{margin:.15rem 0}
table.ingredients td{padding:.05rem .6rem .05rem 0}
tr,li{break-inside:avoid}
a{color:inherit;text-decoration:none}
}
)";

void text(std::string& out, std::string_view t) { appendHtmlText(out, t); }

// Bold opens first and closes last so that the tags nest. Empty runs are skipped and leave no
// empty tag pairs.
void runs(std::string& out, const RichText& rich) {
  for (const TextRun& run : rich.runs) {
    if (run.text.empty()) continue;
    const bool bold = run.font == Font::Bold || run.font == Font::BoldItalic;
    const bool italic =
        run.font == Font::Italic || run.font == Font::BoldItalic;
    if (bold) out += "<b>";
    if (italic) out += "<i>";
    text(out, run.text);
    if (italic) out += "</i>";
    if (bold) out += "</b>";
  }
}

void flowLine(std::string& out, const FlowLine& line, Units units) {
  const bool metric = units == Units::Metric;
  if (const auto* rich = std::get_if<RichText>(&line)) {
    runs(out, *rich);
  } else if (const auto* style = std::get_if<InlineStyle>(&line)) {
    // Both arrays are indexed by the value of InlineStyleKind, so their order must follow that
    // enumeration, and a kind added to it needs an entry in each.
    static constexpr const char* Open[] = {"<b>", "<i>", "<small>"};
    static constexpr const char* Close[] = {"</b>", "</i>", "</small>"};
    const auto kind = size_t(style->kind);
    out += Open[kind];
    runs(out, style->text);
    out += Close[kind];
  } else if (const auto* amount = std::get_if<InlineAmount>(&line)) {
    // Only the figure depends on the units; the text after it is written either way.
    runs(out, metric ? amount->metric : amount->imperial);
    runs(out, amount->after);
  } else {
    const auto& t = std::get<InlineTemperature>(line);
    runs(out, metric ? t.celsius : t.fahrenheit);
    out += metric ? "\u00B0C" : "\u00B0F";
    runs(out, t.after);
  }
}

// Only plain rich text can count as empty; a style, amount or temperature line is always written.
bool isEmpty(const FlowLine& line) {
  const auto* rich = std::get_if<RichText>(&line);
  return rich && rich->empty();
}

// Lines as the layout joins them: filled, with a blank (the page's white
// space, which the browser fills); unfilled, each text line on a line of
// its own; in a rating section each .I label starts a line.
void flowLines(std::string& out, const std::vector<FlowLine>& lines,
               Units units, bool filled, bool rating, bool& lineStarted) {
  for (const FlowLine& line : lines) {
    if (isEmpty(line)) continue;
    const auto* style = std::get_if<InlineStyle>(&line);
    const bool ownLine =
        (!filled && std::holds_alternative<RichText>(line)) ||
        (rating && style && style->kind == InlineStyleKind::Italic);
    // lineStarted belongs to the caller and lives on between calls: a separator goes before a line
    // only when something already stands in the same paragraph, cell or step. The first line of an
    // empty one therefore gets none.
    if (lineStarted) out += ownLine ? "<br>\n" : "\n";
    flowLine(out, line, units);
    lineStarted = true;
  }
}

std::string plainOf(const RichText& rich) { return oneLine(rich.plain()); }

class ArticleWriter {
 public:
  // The whole body is scanned before anything is written, because the head of the first table must
  // already know whether there are two amount columns. One ingredient whose metric amount differs
  // from its imperial one is enough, and then all tables of the recipe have both columns.
  ArticleWriter(std::string& out, const Recipe& recipe,
                const ExportOptions& options)
      : out_(out),
        recipe_(recipe),
        options_(options),
        units_(options.units),
        filled_(filledItems(recipe)) {
    for (const RecipeItem& item : recipe.body) {
      const auto* ingredient = std::get_if<Ingredient>(&item);
      if (ingredient && !ingredient->metric.empty() &&
          plainOf(ingredient->metric) != plainOf(ingredient->imperial))
        bothColumns_ = true;
    }
  }

  void write(const std::string& id) {
    out_ += "<article class=\"recipe\" id=\"";
    text(out_, id);
    out_ += "\">\n";
    header();
    bool titleSeen = false;
    for (size_t i = 0; i < recipe_.body.size(); ++i) {
      const RecipeItem& item = recipe_.body[i];
      // header() has already shown the first title line; a later one becomes a heading inside the
      // article.
      if (std::holds_alternative<TitleLine>(item) && !titleSeen) {
        titleSeen = true;
        continue;
      }
      // The local variable hides the method of the same name, hence the explicit this.
      this->item(item, filled_[i]);
    }
    // Whatever is still open must be closed here, or the script element would land inside a table,
    // list or paragraph.
    closeAll();
    out_ += "<script type=\"application/ld+json\">";
    // Goes out as it is, not through text(): HTML does not resolve character references inside a
    // script element, so escaping would change the JSON.
    out_ += jsonLdRecipe(recipe_, options_);
    out_ += "</script>\n</article>\n";
  }

 private:
  // At most one container is open at a time. Whether a row or list item is open within it is kept
  // apart, in entryOpen_.
  enum class Open : uint8_t { Nothing, Paragraph, Table, Steps };

  void header() {
    const std::string name = plainOf(recipe_.header.name);
    const TitleLine* line = titleLine(recipe_);
    out_ += "<header>\n<h2>";
    // A recipe without a title line, or with an empty title, is headed by its name from the header
    // fields.
    if (line && !line->title.empty()) {
      runs(out_, line->title);
    } else {
      text(out_, name);
    }
    out_ += "</h2>\n";
    if (line && !line->subtitle.empty()) {
      out_ += "<p class=\"subtitle\">";
      runs(out_, line->subtitle);
      out_ += "</p>\n";
    }
    out_ += "<dl class=\"facts\">\n";
    const std::string codes = plainOf(recipe_.header.codes);
    if (!codes.empty()) {
      std::string meanings;
      for (const std::string& category : recipeCategories(options_, recipe_))
        meanings += (meanings.empty() ? "" : ", ") + category;
      fact("Codes", codes + (meanings.empty() ? "" : " \u2014 " + meanings));
    }
    std::string keywordText;
    for (const std::string& keyword : keywords(recipe_))
      keywordText += (keywordText.empty() ? "" : ", ") + keyword;
    if (!keywordText.empty()) fact("Keywords", keywordText);
    const std::string source = plainOf(recipe_.header.source);
    if (!source.empty()) fact("Source", source);
    const std::string date = plainOf(recipe_.header.date);
    if (!date.empty()) {
      out_ += "<dt>Date</dt><dd>";
      const std::string iso = isoDate(date);
      if (!iso.empty()) {
        // The ISO date holds only digits and hyphens and needs no escaping. The reader sees the
        // date as the recipe has it, and one that isoDate does not understand is shown without a
        // time element.
        out_ += "<time datetime=\"" + iso + "\">";
        text(out_, date);
        out_ += "</time>";
      } else {
        text(out_, date);
      }
      out_ += "</dd>\n";
    }
    if (!name.empty()) fact("Name", name);
    out_ += "</dl>\n</header>\n";
  }

  // The term is written unescaped and must be a literal fit for HTML; only the value is escaped.
  void fact(const char* term, const std::string& value) {
    out_ += "<dt>";
    out_ += term;
    out_ += "</dt><dd>";
    text(out_, value);
    out_ += "</dd>\n";
  }

  // Each kind of item either closes what is open or goes on inside it, going by open_. A kind with
  // no branch writes nothing, such as the keyword line, whose words header() has already put among
  // the facts.
  void item(const RecipeItem& item, bool filled) {
    if (const auto* t = std::get_if<TitleLine>(&item)) {
      heading("title");
      runs(out_, t->title);
      if (!t->subtitle.empty()) {
        out_ += " \u2014 ";
        runs(out_, t->subtitle);
      }
      out_ += "</h3>\n";
    } else if (const auto* h = std::get_if<IngredientsHeading>(&item)) {
      heading("ingredients");
      out_ += "Ingredients";
      // The metric yield is used only when the recipe gives one; otherwise the imperial yield is
      // shown even in metric units.
      const RichText& y = units_ == Units::Metric && !h->metricYield.empty()
                              ? h->metricYield
                              : h->imperialYield;
      if (!y.empty()) {
        out_ += " <span class=\"yield\">(";
        runs(out_, y);
        out_ += ")</span>";
      }
      out_ += "</h3>\n";
    } else if (const auto* p = std::get_if<ProcedureHeading>(&item)) {
      heading("procedure");
      out_ += "Procedure";
      if (!p->text.empty()) {
        out_ += ' ';
        runs(out_, p->text);
      }
      out_ += "</h3>\n";
    } else if (const auto* n = std::get_if<NotesHeading>(&item)) {
      heading("notes");
      out_ += "Notes";
      runs(out_, n->text);
      out_ += "</h3>\n";
    } else if (const auto* s = std::get_if<SectionHeading>(&item)) {
      heading("section");
      runs(out_, s->text);
      out_ += "</h3>\n";
      // Must come after heading(), which resets rating_. The flag then holds for the text blocks
      // up to the next heading.
      rating_ = s->isRating();
    } else if (std::holds_alternative<ContributorHeading>(item)) {
      heading("contributor");
      out_ += "Contributor</h3>\n";
    } else if (const auto* ingredient = std::get_if<Ingredient>(&item)) {
      ingredientRow(*ingredient, filled);
    } else if (const auto* step = std::get_if<Step>(&item)) {
      stepItem(*step, filled);
    } else if (const auto* block = std::get_if<TextBlock>(&item)) {
      textBlock(*block, filled);
    } else if (const auto* label = std::get_if<Label>(&item)) {
      if (open_ == Open::Table || open_ == Open::Steps) {
        // The label gets a line of its own inside the row or step. more() uses up the pending
        // break, so it is set again for the text that follows.
        breakPending_ = true;
        more();
        runs(out_, label->text);
        breakPending_ = true;
      } else {
        closeAll();
        out_ += "<p class=\"label\">";
        runs(out_, label->text);
        out_ += "</p>\n";
      }
    } else if (const auto* space = std::get_if<Space>(&item)) {
      // Inside a row or step a space of any height becomes one line break; elsewhere it becomes
      // gaps, five at most however many rows it asks for.
      if (open_ == Open::Table || open_ == Open::Steps) {
        if (space->rows() > 0) breakPending_ = true;
      } else {
        closeAll();
        for (int32_t k = 0; k < space->rows() && k < 5; ++k)
          out_ += "<div class=\"gap\"></div>\n";
      }
    } else if (const auto* control = std::get_if<LayoutControl>(&item)) {
      // In a paragraph the control acts at once. Elsewhere it is only remembered, so a break with
      // no text after it leaves no empty line in the row or step.
      if (control->kind == ControlKind::Paragraph ||
          control->kind == ControlKind::Break) {
        if (open_ == Open::Paragraph) {
          if (control->kind == ControlKind::Paragraph) {
            closeAll();
          } else {
            out_ += "<br>\n";
            // The line break is already written, so the next line must not put a separator before
            // itself.
            lineStarted_ = false;
          }
        } else {
          breakPending_ = true;
        }
      }
    }
  }

  // A heading closes everything open and ends the rating section.
  void heading(const char* kind) {
    // The heading cannot stand inside a table, list or paragraph, so closing comes before its tag
    // is written. The caller writes the text and the closing h3 tag.
    closeAll();
    rating_ = false;
    out_ += "<h3 class=\"";
    out_ += kind;
    out_ += "\">";
  }

  // Leaves the ingredient cell open on purpose: text blocks and labels that follow are added to
  // it, and the next ingredient or closeAll() ends the row.
  void ingredientRow(const Ingredient& ingredient, bool filled) {
    if (open_ != Open::Table) {
      closeAll();
      out_ += "<table class=\"ingredients\">\n<thead><tr>";
      out_ += bothColumns_ ? "<th scope=\"col\">Imperial</th>"
                             "<th scope=\"col\">Metric</th>"
                           : "<th scope=\"col\">Amount</th>";
      out_ += "<th scope=\"col\">Ingredient</th></tr></thead>\n<tbody>\n";
      open_ = Open::Table;
    } else {
      // The table goes on, so only the previous row is closed.
      closeEntry();
    }
    out_ += "<tr><td class=\"amount\">";
    const bool metric = units_ == Units::Metric && !ingredient.metric.empty();
    if (bothColumns_) {
      runs(out_, ingredient.imperial);
      out_ += "</td><td class=\"amount\">";
      // With two columns an ingredient without a metric amount repeats the imperial one, so that
      // neither cell is blank when an amount is given.
      runs(out_,
           ingredient.metric.empty() ? ingredient.imperial : ingredient.metric);
    } else {
      runs(out_, metric ? ingredient.metric : ingredient.imperial);
    }
    out_ += "</td><td class=\"ingredient\"><b>";
    runs(out_, ingredient.name);
    out_ += "</b>";
    // The name already stands in the cell, so the first line of the note needs a separator before
    // it.
    lineStarted_ = true;
    flowLines(out_, ingredient.note, units_, filled, false, lineStarted_);
    entryOpen_ = true;
  }

  // Like an ingredient's row, the list item stays open for the text that follows the step.
  void stepItem(const Step& step, bool filled) {
    if (open_ != Open::Steps) {
      closeAll();
      out_ += "<ol class=\"steps\">\n";
      open_ = Open::Steps;
    } else {
      closeEntry();
    }
    const std::string number = plainOf(step.number);
    int32_t value = 0;
    // Fewer than six digits keep the value at 99999 or below, well within int32_t.
    bool numeric = !number.empty() && number.size() < 6;
    for (char c : number) {
      numeric = numeric && c >= '0' && c <= '9';
      if (numeric) value = value * 10 + (c - '0');
    }
    // The value attribute makes the list show the recipe's own number, so a step 4 after a
    // heading, which starts a new list, still shows as 4. "2a" or "0" becomes an unnumbered item
    // with the figure written out, as "2a)".
    if (numeric && value > 0) {
      out_ += "<li value=\"" + std::to_string(value) + "\">";
    } else {
      out_ += "<li class=\"unnumbered\">";
      if (!number.empty()) {
        out_ += "<span class=\"number\">";
        text(out_, number);
        out_ += ")</span> ";
      }
    }
    lineStarted_ = false;
    flowLines(out_, step.text, units_, filled, false, lineStarted_);
    entryOpen_ = true;
  }

  void textBlock(const TextBlock& block, bool filled) {
    // Text in a table or list joins the open row or step and opens no paragraph; the pending break
    // is written before it.
    if (open_ == Open::Table || open_ == Open::Steps) {
      more();
      flowLines(out_, block.lines, units_, filled, rating_, lineStarted_);
      return;
    }
    // Text blocks in a row share one paragraph until a paragraph control or another kind of item
    // closes it.
    if (open_ != Open::Paragraph) {
      out_ += "<p>";
      open_ = Open::Paragraph;
      lineStarted_ = false;
    }
    flowLines(out_, block.lines, units_, filled, rating_, lineStarted_);
  }

  // Text after a break inside an ingredient's row or a step: a new line.
  void more() {
    // A break is written only after earlier text in the entry, so a step that is empty so far does
    // not begin with a blank line. The request is dropped either way.
    if (breakPending_ && lineStarted_) out_ += "<br>\n";
    breakPending_ = false;
  }

  // Must run while open_ still names the container, since that decides between the end of a row
  // and the end of a list item. Does nothing when no entry is open.
  void closeEntry() {
    if (!entryOpen_) return;
    out_ += open_ == Open::Table ? "</td></tr>\n" : "</li>\n";
    entryOpen_ = false;
    breakPending_ = false;
  }

  void closeAll() {
    // The entry is closed before its container so that the tags nest. With nothing open the call
    // writes nothing and only clears the flags, so it may be made at any point.
    closeEntry();
    switch (open_) {
      case Open::Paragraph:
        out_ += "</p>\n";
        break;
      case Open::Table:
        out_ += "</tbody>\n</table>\n";
        break;
      case Open::Steps:
        out_ += "</ol>\n";
        break;
      case Open::Nothing:
        break;
    }
    open_ = Open::Nothing;
    lineStarted_ = false;
    breakPending_ = false;
  }

  std::string& out_;
  const Recipe& recipe_;
  const ExportOptions& options_;
  const Units units_;
  // One flag for each item of the body, at the same index; false means that text lines keep their
  // own line breaks.
  const std::vector<bool> filled_;
  bool bothColumns_ = false;
  Open open_ = Open::Nothing;
  bool entryOpen_ = false;
  // True when the open paragraph, cell or step already has content on its current line, so the
  // next line needs a separator.
  bool lineStarted_ = false;
  bool breakPending_ = false;
  bool rating_ = false;
};

void pageHead(std::string& out, const ExportOptions& options, size_t count) {
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n<meta name=\"generator\" content=\"";
  out += VersionText;
  out += "\">\n<title>";
  // The page title must not be empty, so it falls back to "Recipes"; the line under the heading
  // simply leaves the name out.
  text(out,
       options.collectionName.empty() ? "Recipes" : options.collectionName);
  out += "</title>\n<style>";
  out += StyleSheet;
  out +=
      "</style>\n</head>\n<body>\n<header class=\"book\">\n<h1>Recipes</h1>"
      "\n<p>";
  text(out, options.collectionName);
  out += options.collectionName.empty() ? "" : " \u00B7 ";
  out += std::to_string(count) + (count == 1 ? " recipe" : " recipes");
  out += "</p>\n</header>\n";
}

void contents(std::string& out, const std::vector<TitleEntry>& titles,
              const std::vector<std::string>& anchors) {
  out +=
      "<nav class=\"toc\" aria-label=\"Contents\">\n<h2>Contents</h2>\n"
      "<ol>\n";
  // anchors must hold an entry for every title, in the same order.
  for (size_t i = 0; i < titles.size(); ++i) {
    out += "<li><a href=\"#";
    text(out, anchors[i]);
    out += "\">";
    text(out, titles[i].title.empty() ? titles[i].name : titles[i].title);
    out += "</a>";
    if (!titles[i].subtitle.empty()) {
      out += " <span class=\"sub\">";
      text(out, titles[i].subtitle);
      out += "</span>";
    }
    out += "</li>\n";
  }
  out += "</ol>\n</nav>\n";
}

}  // namespace

// "Beef Stew #2" becomes "r-beef-stew-2": letters are lowered and each run of other characters
// makes one hyphen. Since the base starts with a hyphen at its end, leading punctuation adds none.
// `used` must be the same set for the whole page, or two recipes could get the same id.
std::string anchorFor(const std::string& name,
                      std::unordered_set<std::string>& used) {
  std::string base = "r-";
  for (char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      base += c;
    } else if (c >= 'A' && c <= 'Z') {
      base += char(c - 'A' + 'a');
    } else if (base.back() != '-') {
      base += '-';
    }
  }
  while (base.size() > 2 && base.back() == '-') base.pop_back();
  // A name without a letter a-z or digit leaves only the prefix, and the anchor becomes
  // "r-recipe".
  if (base.size() == 2) base += "recipe";
  std::string anchor = base;
  // insert() both tests the anchor and reserves it. A second "r-stew" becomes "r-stew-2", the next
  // "r-stew-3".
  for (int n = 2; !used.insert(anchor).second; ++n)
    anchor = base + "-" + std::to_string(n);
  return anchor;
}

std::string htmlArticle(const Recipe& recipe, const ExportOptions& options,
                        const std::string& id) {
  std::string out;
  ArticleWriter(out, recipe, options).write(id);
  return out;
}

bool writeHtml(Collection& collection, const ExportOptions& options,
               const Progress& progress, ExportSink& sink) {
  // The contents stand before the articles and link to them, so all titles are read and all
  // anchors given out before the first article is written.
  const std::vector<TitleEntry> titles = selectedTitles(collection, progress);
  std::vector<std::string> anchors;
  std::unordered_set<std::string> used;
  anchors.reserve(titles.size());
  for (const TitleEntry& entry : titles)
    anchors.push_back(anchorFor(entry.name, used));
  pageHead(sink.pending(), options, titles.size());
  contents(sink.pending(), titles, anchors);
  sink.pending() += "<main>\n";
  if (!sink.commit()) return false;
  const bool complete = forEachSelected(
      collection, progress, [&](const Recipe& recipe, size_t ordinal) {
        std::string id;
        // The anchors were given by ordinal in the first pass, so each article gets the id its
        // contents entry links to. An ordinal past them gets a new anchor from the same set, which
        // keeps the ids distinct.
        if (ordinal < anchors.size()) {
          id = anchors[ordinal];
        } else {
          id = anchorFor(recipe.header.name.plain(), used);
        }
        ArticleWriter(sink.pending(), recipe, options).write(id);
        // Committing after each article lets the sink write out what is pending as the walk goes
        // on; a false result ends the walk.
        return sink.commit();
      });
  sink.pending() += "</main>\n</body>\n</html>\n";
  // commit() comes first so that it is called even when the walk was cut short; both must succeed
  // for the result to be true.
  return sink.commit() && complete;
}
