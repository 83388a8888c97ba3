/*
 * Reads a gesture script and plays it against a workbench. ParseScript cuts the text into lines
 * and LineParser turns each into a ScriptStep, so the first mistake throws a ScriptError before
 * anything has run. RunScript then carries out the steps in order, with names of art, tools and
 * menu items looked up only when their step comes, since earlier steps may change them. A step
 * that throws ends the run, while a refusal or a bad answer from the module is noted and the run
 * goes on. Dialog and fail steps only prepare something for later calls, so they are checked once
 * more at the end.
 */
#include "script/script.h"
#include "script/trace.h"

#include "io/file_io.h"
#include "io/user_text.h"
#include "pointer_trail.h"
#include "svg/svg_numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace wb {

namespace {

// The text is a view into the line, so a token must not outlive it. The column counts bytes, not
// characters, and is what error messages show.
struct Token {
    std::string_view text;
    size_t column = 0;  // from 1
};

// Splits a line at white space; stops at '#'.
std::vector<Token> Tokens(std::string_view line) {
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSvgSpace(line[at])) ++at;
        // A '#' starts a comment even in the middle of a word: "line-a#b" gives the one token
        // "line-a".
        if (at >= line.size() || line[at] == '#') break;
        const size_t start = at;
        while (at < line.size() && !IsSvgSpace(line[at]) && line[at] != '#') ++at;
        tokens.push_back({line.substr(start, at - start), start + 1});
    }
    return tokens;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSvgSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSvgSpace(text.back())) text.remove_suffix(1);
    return text;
}

class LineParser {
public:
    // Keeps a reference to the file name and views into the line, so both must outlive the parser.
    // ParseScript creates it and calls Parse in a single expression.
    LineParser(const std::string& fileName, int line, std::string_view text)
        : fileName_(fileName), line_(line), text_(text), tokens_(Tokens(text)) {}

    // None for a blank or comment line.
    std::optional<ScriptStep> Parse() {
        if (tokens_.empty()) return std::nullopt;
        ScriptStep step;
        step.line = line_;
        // Without a '#' this is npos, and substr then takes the whole line.
        const size_t comment = text_.find('#');
        step.source = std::string(Trimmed(text_.substr(0, comment)));
        const std::string_view word = tokens_[0].text;
        using Kind = ScriptStep::Kind;
        if (word == "tool") {
            step.kind = Kind::Tool;
            step.name = Rest(1, "tool needs the title of a tool");
        } else if (word == "options") {
            step.kind = Kind::Options;
            Count(1, 1, "options takes nothing after it");
        } else if (word == "select") {
            Count(2, SIZE_MAX, "select needs ids, 'all' or 'none'");
            // "all" and "none" are keywords only when they stand alone; in "select all line-a"
            // both words are taken as ids.
            if (tokens_.size() == 2 && tokens_[1].text == "all") {
                step.kind = Kind::SelectAll;
            } else if (tokens_.size() == 2 && tokens_[1].text == "none") {
                step.kind = Kind::SelectNone;
            } else {
                step.kind = Kind::Select;
                for (size_t i = 1; i < tokens_.size(); ++i) step.ids.emplace_back(tokens_[i].text);
            }
        } else if (word == "select-anchors") {
            step.kind = Kind::SelectAnchors;
            Count(3, SIZE_MAX, "select-anchors needs a path id and anchor numbers");
            step.ids.emplace_back(tokens_[1].text);
            for (size_t i = 2; i < tokens_.size(); ++i) step.anchors.push_back(Index(i));
        } else if (word == "move" || word == "down" || word == "drag" || word == "up" || word == "click") {
            step.kind = word == "move"   ? Kind::Move
                        : word == "down" ? Kind::Down
                        : word == "drag" ? Kind::Drag
                        : word == "up"   ? Kind::Up
                                         : Kind::Click;
            Count(3, 4, std::string(word) + " needs X Y and optionally modifier keys");
            step.x = Coordinate(1);
            step.y = Coordinate(2);
            if (tokens_.size() == 4) step.modifiers = Modifiers(3);
        } else if (word == "escape") {
            step.kind = Kind::Escape;
            Count(1, 1, "escape takes nothing after it");
        } else if (word == "keys") {
            step.kind = Kind::Keys;
            Count(2, 2, "keys needs the modifier keys held (0 for none)");
            step.modifiers = Modifiers(1);
        } else if (word == "menu") {
            step.kind = Kind::Menu;
            step.name = Rest(1, "menu needs the name of a menu item");
        } else if (word == "dialog") {
            step.kind = Kind::Dialog;
            Count(2, SIZE_MAX, "dialog needs the dialog's name and its answers");
            step.name = std::string(tokens_[1].text);
            DialogSteps(step);
        } else if (word == "zoom") {
            step.kind = Kind::Zoom;
            Count(2, 2, "zoom needs one number");
            step.number = Number(1);
            // Checked before the range, so that zero and negative numbers get the plainer message.
            if (!(step.number > 0)) Fail(1, "the zoom must be positive");
            if (step.number < kMinZoom || step.number > kMaxZoom)
                Fail(1, "the zoom must lie between " + FormatDouble(kMinZoom) + " and " + FormatDouble(kMaxZoom) +
                            " view pixels per point, not " + Echoed(tokens_[1].text));
        } else if (word == "units") {
            step.kind = Kind::Units;
            Count(2, 2, "units needs one of pt, in, mm, cm, px, pc");
            const auto units = rulerUnitsFromName(tokens_[1].text);
            if (!units) Fail(1, "unknown units '" + Echoed(tokens_[1].text) + "' (pt, in, mm, cm, px or pc)");
            step.units = *units;
        } else if (word == "pref") {
            step.kind = Kind::Pref;
            Count(3, 3, "pref needs a key and a value (true, false or a number)");
            step.name = std::string(tokens_[1].text);
            const std::string_view value = tokens_[2].text;
            if (value == "true" || value == "false")
                step.preference = value == "true";
            else
                step.preference = Number(2);
        } else if (word == "undo" || word == "redo") {
            step.kind = word == "undo" ? Kind::Undo : Kind::Redo;
            Count(1, 1, std::string(word) + " takes nothing after it");
        } else if (word == "record") {
            step.kind = Kind::Record;
            Count(2, 2, "record needs on or off");
            if (tokens_[1].text != "on" && tokens_[1].text != "off") Fail(1, "record needs on or off");
            step.on = tokens_[1].text == "on";
        } else if (word == "play") {
            step.kind = Kind::Play;
            Count(2, 3, "play needs the number of a recorded event, optionally 'dialog'");
            // Index also lets 0 through, so the lower bound of 1 needs a check of its own.
            step.number = Index(1);
            if (step.number < 1) Fail(1, "recorded events count from 1");
            if (tokens_.size() == 3) {
                if (tokens_[2].text != "dialog") Fail(2, "expected 'dialog' or nothing");
                step.on = true;
            }
        } else if (word == "snap") {
            step.kind = Kind::Snap;
            Count(2, 2, "snap needs on or off");
            if (tokens_[1].text != "on" && tokens_[1].text != "off") Fail(1, "snap needs on or off");
            step.on = tokens_[1].text == "on";
        } else if (word == "fail") {
            step.kind = Kind::Fail;
            Count(2, 4, "fail needs a host operation, then optionally the calls that succeed first and a result code");
            step.name = std::string(tokens_[1].text);
            if (tokens_.size() > 2) step.number = Index(2);
            // The code can only follow a count, so giving one means writing the count too, even
            // when it is 0: "fail pathSetClosed 0 0x5041524D".
            step.code = tokens_.size() > 3 ? Code(3) : CW_ERR_BAD_PARAMETER;
        } else {
            std::string known;
            // The names come from kStepReference and not from the branches above, so a new step
            // needs an entry there to be listed.
            for (const StepReference& reference : ScriptStepReference())
                known += (known.empty() ? "" : ", ") + std::string(reference.name);
            Fail(0, "unknown step '" + Echoed(word) + "' (the steps are " + known + ")");
        }
        return step;
    }

private:
    [[noreturn]] void Fail(size_t token, const std::string& message) const {
        // An index past the last token stands for something missing and points just behind the
        // line: for "zoom" alone the column is 4 + 1 = 5.
        const size_t column = token < tokens_.size() ? tokens_[token].column : text_.size() + 1;
        throw ScriptError(fileName_ + ":" + std::to_string(line_) + ":" + std::to_string(column) + ": " + message);
    }

    // Must run before the tokens are read by index, because Number, Index and the others do not
    // check that their token exists. Too few tokens are reported at the end of the line, too many
    // at the first one in excess: "undo now" fails at column 6.
    void Count(size_t least, size_t most, const std::string& message) const {
        if (tokens_.size() < least) Fail(tokens_.size(), message);
        if (tokens_.size() > most) Fail(most, message);
    }

    // The rest of the line from token `from` on, as written.
    std::string Rest(size_t from, const std::string& message) const {
        if (tokens_.size() <= from) Fail(from, message);
        const Token& first = tokens_[from];
        const Token& last = tokens_.back();
        const size_t begin = first.column - 1;
        // Cut from the line itself, so the spacing between words is kept, while a comment and the
        // space before it fall away. In "tool CWR Arc  # x" begin is 5 and the last token starts
        // at column 10, so the length is 9 + 3 - 5 = 7: "CWR Arc".
        return std::string(text_.substr(begin, last.column - 1 + last.text.size() - begin));
    }

    double Number(size_t token) const {
        const auto value = ParseNumber(tokens_[token].text);
        const std::string text(tokens_[token].text);
        // Tells a well-formed number that is too large from text that is no number at all, so that
        // each gets its own message.
        if (!value && IsNumberBeyondRange(text, 0))
            Fail(token, "the number " + Echoed(text) + " is beyond the range of double precision");
        if (!value) Fail(token, "expected a number, found '" + Echoed(text) + "'");
        return *value;
    }

    float Coordinate(size_t token) const {
        const double value = Number(token);
        // A number can fit a double and still be too large for a float: 1e39 becomes infinite here
        // and is refused.
        const float narrowed = static_cast<float>(value);
        if (!std::isfinite(narrowed)) Fail(token, "the coordinate is out of range");
        return narrowed;
    }

    int Index(size_t token) const {
        const double value = Number(token);
        // Decides by value and not by spelling: "2.0" passes as 2, while "2.5", "-1" and
        // 2147483648 fail. The upper bound keeps the cast to int defined.
        if (value != std::floor(value) || value < 0 || value > INT32_MAX)
            Fail(token, "expected a whole number, found '" + Echoed(tokens_[token].text) + "'");
        return static_cast<int>(value);
    }

    // A host result code other than success, decimal or 0x hexadecimal.
    CWResult Code(size_t token) const {
        std::string_view text = tokens_[token].text;
        int base = 10;
        // from_chars does not accept the prefix itself, so it is taken off first. A bare "0x"
        // leaves nothing and is caught by the empty check below.
        if (text.starts_with("0x") || text.starts_with("0X")) {
            text.remove_prefix(2);
            base = 16;
        }
        uint32_t value = 0;
        // Parsing into an unsigned 32-bit value refuses a minus sign and anything above
        // 0xFFFFFFFF, and the comparison with the end refuses trailing characters such as the "z"
        // in "12z".
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            Fail(token,
                 "expected a result code (such as 0x5041524D), found '" + std::string(tokens_[token].text) + "'");
        if (value == static_cast<uint32_t>(CW_OK)) Fail(token, "a failure needs a result code other than 0");
        return static_cast<CWResult>(value);
    }

    uint16_t Modifiers(size_t token) const {
        try {
            // parseModifiers knows nothing of the script, so its error is thrown again with the
            // file, line and column in front.
            return parseModifiers(tokens_[token].text);
        } catch (const Error& error) {
            Fail(token, error.what());
        }
    }

    void DialogSteps(ScriptStep& step) const {
        // Token 0 is the step and token 1 the dialog's name. For "dialog JoinPathsDialog set 4 0.5
        // press 1", at goes from 2 to 5 after the set and to 7, the number of tokens, after the
        // press.
        size_t at = 2;
        while (at < tokens_.size()) {
            const std::string_view verb = tokens_[at].text;
            DialogStep answer;
            if (verb == "set" || verb == "check") {
                // The item and the value are at + 1 and at + 2, so both must lie below the number
                // of tokens before they are read.
                if (at + 2 >= tokens_.size()) Fail(at, std::string(verb) + " needs an item number and a value");
                answer.kind = verb == "set" ? DialogStep::Kind::Set : DialogStep::Kind::Check;
                answer.item = Index(at + 1);
                answer.value = Number(at + 2);
                if (verb == "check" && answer.value != 0 && answer.value != 1) Fail(at + 2, "check needs 0 or 1");
                at += 3;
            } else if (verb == "press") {
                if (at + 1 >= tokens_.size()) Fail(at, "press needs an item number (1 OK, 2 Cancel)");
                answer.kind = DialogStep::Kind::Press;
                answer.item = Index(at + 1);
                at += 2;
            } else {
                Fail(at, "unknown dialog answer '" + Echoed(verb) + "' (set, check or press)");
            }
            step.dialogSteps.push_back(answer);
        }
    }

    const std::string& fileName_;
    int line_;
    std::string_view text_;
    std::vector<Token> tokens_;
};

// Holds the name, arguments, meaning and an example of each step. Limits, defaults and codes are
// written out here as plain text, so a change to them in Parse has to be made here too.
const std::vector<StepReference> kStepReference = {
    {"tool", "TITLE", "select the tool with this title (any case); the previous tool is deselected",
     "tool CWR Arc by three points"},
    {"options", "", "open the current tool's options (what double-clicking the tool does)", "options"},
    {"select", "ID... | all | none",
     "select exactly the art with these ids, every path the user could select (none hidden or locked), or nothing",
     "select line-a line-b"},
    {"select-anchors", "ID I...", "select only these anchors (counted from 0) of the path ID",
     "select-anchors curve 0 3"},
    {"move", "X Y [MODS]", "move the pointer there, button up", "move 120 80"},
    {"down", "X Y [MODS]", "press the button there (the pointer moves there first if it is elsewhere)", "down 60 60"},
    {"drag", "X Y [MODS]", "move the pointer there with the button down", "drag 90 75 shift"},
    {"up", "X Y [MODS]", "release the button there (dragging there first if the pointer is elsewhere)", "up 120 80"},
    {"click", "X Y [MODS]", "press and release there (the pointer moves there first if it is elsewhere)",
     "click 100 100 option"},
    {"escape", "",
     "press Escape: a press in progress is cancelled (nothing of it stays in the drawing, its dictionary "
     "or the undo history) and the tool starts over",
     "escape"},
    {"keys", "MODS", "the modifier keys held change while the pointer rests (0: none)", "keys shift+option"},
    {"snap", "on|off", "snapping of clicks to nearby art and the page (on at the start)", "snap off"},
    {"menu", "NAME", "run the menu item with this name or label", "menu Join Paths"},
    {"dialog", "NAME STEP...",
     "answer the next dialog NAME: set ITEM NUMBER, check ITEM 0|1, press ITEM (1 OK, 2 Cancel)",
     "dialog JoinPathsDialog set 4 0.5 press 1"},
    {"zoom", "Z", "the view's zoom in view pixels per point (0.001 to 10000), keeping its centre", "zoom 4"},
    {"units", "pt|in|mm|cm|px|pc", "the document's ruler units: what the tools show and ask numbers in", "units mm"},
    {"pref", "KEY true|false|NUMBER", "store a preference of the plug-in", "pref FilletAsk false"},
    {"undo", "", "undo the last change", "undo"},
    {"redo", "", "redo what was undone", "redo"},
    {"record", "on|off", "turn the action recorder on or off", "record on"},
    {"play", "N [dialog]", "play recorded event N (from 1), showing its dialog when 'dialog' follows", "play 1 dialog"},
    {"fail", "OPERATION [AFTER [CODE]]",
     "the next call of this host operation, after AFTER calls that succeed (0), answers CODE (0x5041524D, a bad "
     "parameter); a run in which the call never comes is reported",
     "fail pathSetClosed"},
};

// What a step did, for messages.
std::string Quoted(const ScriptStep& step) { return "'" + Echoed(step.source) + "'"; }

// Compares byte by byte. The casts matter because tolower is undefined for negative values, which
// a plain char can have for bytes beyond ASCII. Letters of several bytes are not folded as such.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The title of the tool named, matched without regard to case; the error lists the titles.
std::string ToolTitled(const Workbench& workbench, std::string_view name) {
    std::string titles;
    for (const ToolInfo& tool : workbench.tools()) {
        // Returns the title as the tool spells it, so that selectTool gets the exact one whatever
        // case the script used.
        if (SameLetters(tool.title, name)) return tool.title;
        titles += (titles.empty() ? "" : ", ") + tool.title;
    }
    throw Error("no tool titled \"" + Echoed(name) + "\" (the tools are " + titles + ")");
}

// A menu label as the user reads it: "&" marks the keyboard letter, "&&" stands for "&".
std::string ShownLabel(std::string_view label) {
    std::string shown;
    for (size_t i = 0; i < label.size(); ++i) {
        // Skips the '&' and lets the character after it through unchecked, so the second of two is
        // kept: "&Join && Trim" becomes "Join & Trim". An '&' at the very end has nothing to mark
        // and stays.
        if (label[i] == '&' && i + 1 < label.size()) ++i;
        shown += label[i];
    }
    return shown;
}

// The registered name of the menu item named by its name or its label; the error lists them.
std::string MenuItemNamed(const Workbench& workbench, std::string_view name) {
    // Registered names are tried on all items before any label, so an item whose label happens to
    // equal another item's name cannot take its place. Names must match exactly; labels match in
    // any case.
    std::string items;
    for (const MenuItemInfo& item : workbench.menuItems())
        if (item.name == name) return item.name;
    for (const MenuItemInfo& item : workbench.menuItems()) {
        const std::string label = ShownLabel(item.text);
        if (SameLetters(label, name)) return item.name;
        items += (items.empty() ? "" : ", ") + item.name + " (\"" + label + "\")";
    }
    throw Error("no menu item named \"" + Echoed(name) + "\" (the items are " + items + ")");
}

}  // namespace

const std::vector<StepReference>& ScriptStepReference() { return kStepReference; }

Script ParseScript(std::string_view text, std::string fileName) {
    Script script;
    script.fileName = std::move(fileName);
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first word, and that step would be unknown.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    int line = 0;
    size_t at = 0;
    // With <= an empty text still counts as one blank line, and so does what follows a final
    // newline; neither yields a step. The loop ends through the break below, once a line reaches
    // the end of the text.
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view content = text.substr(at, end - at);
        // Takes the carriage return off a line that ends in "\r\n".
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        // Counted for blank and comment lines as well, so that the numbers agree with an editor's.
        ++line;
        if (content.find('\0') != std::string_view::npos)
            throw ScriptError(script.fileName + ":" + std::to_string(line) + ": not a text file");
        if (auto step = LineParser(script.fileName, line, content).Parse()) script.steps.push_back(std::move(*step));
        if (end == text.size()) break;
        at = end + 1;
    }
    return script;
}

Script ReadScriptFile(const std::filesystem::path& file) {
    std::string text;
    try {
        // The limit bounds how much is read. A file that cannot be read is reported as a
        // ScriptError, so callers have one kind of error for reading and parsing.
        text = ReadFileLimited(file, kMaxScriptBytes);
    } catch (const FileError& error) {
        throw ScriptError(error.what());
    }
    return ParseScript(text, file.string());
}

std::vector<StepProblem> RunScript(Workbench& workbench, const Script& script, const ScriptObserver& observer) {
    std::vector<StepProblem> problems;
    // The trace sink holds this by reference, so each record is given the line of the step running
    // when it arrives, or 0 before the first step.
    int currentLine = 0;
    if (observer.trace) workbench.setTraceSink([&](const TraceRecord& record) { observer.trace(currentLine, record); });
    const auto report = [&](const ScriptStep& step, const std::string& what) {
        problems.push_back(
            {step.line, script.fileName + ":" + std::to_string(step.line) + ": " + Quoted(step) + ": " + what});
    };
    // Takes the first art in the table with this id. Throwing for an unknown id ends the run, as
    // the steps after it would act on the wrong selection.
    const auto artNamed = [&](const std::string& id) {
        for (const auto& [artId, art] : workbench.document().art)
            if (art.svgId == id) return artId;
        throw Error("no art with id '" + Echoed(id) + "'");
    };
    // Kept in the order in which the answers were queued, which the check after the loop relies
    // on.
    std::vector<const ScriptStep*> dialogSteps;
    // Each fail step and the number of calls of its operation that makes the failing one.
    std::vector<std::pair<const ScriptStep*, int>> failSteps;
    using Kind = ScriptStep::Kind;
    bool ended = false;
    PointerTrail pointer;
    for (const ScriptStep& step : script.steps) {
        currentLine = step.line;
        // step refers to an element of script.steps, so the difference of the two addresses is its
        // index.
        if (observer.beforeStep) observer.beforeStep(static_cast<size_t>(&step - script.steps.data()));
        // Steps whose call returns no result leave this at CW_OK and can fail only by throwing or
        // by a refusal.
        CWResult result = CW_OK;
        try {
            switch (step.kind) {
                case Kind::Tool:
                    result = workbench.selectTool(ToolTitled(workbench, step.name));
                    break;
                case Kind::Options:
                    result = workbench.editOptions();
                    break;
                case Kind::Select: {
                    std::vector<ArtId> art;
                    // All ids are resolved before select is called, so one unknown id leaves the
                    // selection as it was.
                    for (const std::string& id : step.ids) art.push_back(artNamed(id));
                    workbench.select(art);
                    break;
                }
                case Kind::SelectAll:
                    workbench.selectAll();
                    break;
                case Kind::SelectNone:
                    workbench.selectNone();
                    break;
                case Kind::SelectAnchors: {
                    const ArtId path = artNamed(step.ids.front());
                    const Art& art = workbench.document().art.at(path);
                    if (art.type != CW_ART_PATH) throw Error("'" + Echoed(step.ids.front()) + "' is not a path");
                    // Index has already refused negative numbers, so the cast is sound and only
                    // the upper bound is left to check. In a path of 4 anchors the last valid
                    // number is 3.
                    for (const int anchor : step.anchors)
                        if (static_cast<size_t>(anchor) >= art.segments.size())
                            throw Error("the path has " + std::to_string(art.segments.size()) + " anchors, no anchor " +
                                        std::to_string(anchor));
                    workbench.selectAnchors(path, step.anchors);
                    break;
                }
                case Kind::Move:
                    result = pointer.move(workbench, step.x, step.y, step.modifiers);
                    break;
                case Kind::Down:
                    result = pointer.down(workbench, step.x, step.y, step.modifiers);
                    break;
                case Kind::Drag:
                    result = pointer.drag(workbench, step.x, step.y, step.modifiers);
                    break;
                case Kind::Up:
                    result = pointer.up(workbench, step.x, step.y, step.modifiers);
                    break;
                case Kind::Click:
                    result = pointer.click(workbench, step.x, step.y, step.modifiers);
                    break;
                case Kind::Escape:
                    result = workbench.cancelGesture();
                    break;
                case Kind::Keys:
                    result = workbench.setModifiers(step.modifiers);
                    break;
                case Kind::Menu:
                    result = workbench.runMenu(MenuItemNamed(workbench, step.name));
                    break;
                case Kind::Dialog:
                    // Only queues the answers. They wait for a dialog that a later step opens, so
                    // this step has to come before the one that shows the dialog.
                    workbench.queueDialog(step.name, step.dialogSteps);
                    dialogSteps.push_back(&step);
                    break;
                case Kind::Zoom:
                    workbench.setZoom(static_cast<float>(step.number));
                    break;
                case Kind::Units:
                    workbench.setRulerUnits(step.units);
                    break;
                case Kind::Pref:
                    workbench.setPreference(std::string(kModulePreferencePrefix), step.name, step.preference);
                    break;
                case Kind::Undo:
                    // Having nothing to undo is treated as a mistake in the script and ends the
                    // run.
                    if (!workbench.undo()) throw Error("there is nothing to undo");
                    break;
                case Kind::Redo:
                    if (!workbench.redo()) throw Error("there is nothing to redo");
                    break;
                case Kind::Record:
                    workbench.setRecording(step.on);
                    break;
                case Kind::Play:
                    result = workbench.playAction(static_cast<size_t>(step.number), step.on);
                    break;
                case Kind::Snap:
                    workbench.setSnapping(step.on);
                    break;
                case Kind::Fail: {
                    const int after = static_cast<int>(step.number);
                    workbench.failOperation({step.name, step.code, after + 1, true});
                    // callCount covers the calls made so far, so the target is a running total.
                    // With 5 calls made and after = 2, calls 6 and 7 succeed, call 8 fails, and 8
                    // is what is stored.
                    failSteps.push_back({&step, workbench.callCount(step.name) + after + 1});
                    break;
                }
            }
        } catch (const Error& error) {
            report(step, error.what());
            // Marks the problem just reported as the one that stopped the script. The break then
            // leaves the loop over the steps, so afterStep is not called for this one.
            problems.back().endedRun = true;
            ended = true;
            break;
        }
        const bool pointerStep = step.kind == Kind::Move || step.kind == Kind::Down || step.kind == Kind::Drag ||
                                 step.kind == Kind::Up || step.kind == Kind::Click;
        // Every other step ends a gesture in the workbench; a fail step only arms the host.
        if (!pointerStep && step.kind != Kind::Fail) pointer.gestureEnded();
        // The host tells the user why nothing happened (a locked or hidden layer), and the
        // step failed whatever the module answered; a pointer that only hovers fails nothing.
        std::vector<std::string> refusals = workbench.takeRefusals();
        // unique drops only neighbouring repeats, so a refusal that comes back after a different
        // one is reported again.
        refusals.erase(std::unique(refusals.begin(), refusals.end()), refusals.end());
        // The refusals of a move or keys step have been taken from the workbench by now, so they
        // are dropped here and do not turn up under a later step.
        if (step.kind != Kind::Move && step.kind != Kind::Keys)
            for (const std::string& refusal : refusals) report(step, refusal);
        // Noted without ending the run. A step can appear more than once among the problems, for
        // its refusals and for its result.
        if (result != CW_OK) report(step, "the module answered " + resultText(result));
        if (observer.afterStep) observer.afterStep(static_cast<size_t>(&step - script.steps.data()));
    }
    // Answers still queued were meant for dialogs that never opened.
    const size_t unused = ended ? 0 : std::min(workbench.queuedDialogs(), dialogSteps.size());
    // Takes the answers left over to be the last ones queued: with 3 dialog steps and 1 answer
    // unused, only index 2 is reported.
    for (size_t i = dialogSteps.size() - unused; i < dialogSteps.size(); ++i)
        report(*dialogSteps[i], "no dialog " + Echoed(dialogSteps[i]->name) + " was shown for this answer");
    // A failure that never came tested nothing (a misspelt operation, a call that is not made).
    for (const auto& [step, failing] : failSteps)
        if (!ended && workbench.callCount(step->name) < failing)
            report(*step, "the module made no call of " + Echoed(step->name) + " for this failure");
    // The sink refers to locals of this function and to the observer, so it must be gone before
    // the function returns.
    if (observer.trace) workbench.setTraceSink({});
    return problems;
}

}  // namespace wb
