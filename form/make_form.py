#!/usr/bin/env python3
"""Writes the window's form (window.json) out for the two front ends at build time:

  --cpp FILE   the C++ table the desktop builds its widgets from, and from which the core takes the
               controls' names and the Tab order (included by drill/controls.h);
  --html FILE  the controls' markup, which the page's assembly puts into index.html;
  --css FILE   the controls' places, sizes, fonts and colours, which the page's assembly puts
               ahead of style.css, so that the page's own rules for a kind of control follow them.

Either front end draws a control its own way; what the form states, both take from here.
"""

import argparse
import html
import json
import sys

KINDS = {
    "button": "Button",
    "checkbox": "CheckBox",
    "radio": "Radio",
    "label": "Label",
    "list": "List",
    "toggle": "Toggle",
}
ROLE_KINDS = {"Box": "checkbox", "Order": "radio", "Label": "label"}

# The speaker the toggle shows above its word, drawn in the page (the fonts have no speaker); its
# waves show while the voice is on.
SPEAKER_SVG = ('<svg viewBox="0 0 24 24" aria-hidden="true" focusable="false">'
               '<path d="M3 9h4l5-5v16l-5-5H3z"/>'
               '<path class="waves" d="M15 9.2a4 4 0 0 1 0 5.6M17.6 6.4a8 8 0 0 1 0 11.2"/></svg>')


def fail(message):
    sys.exit(f"make_form: {message}")


def checked_form(form):
    """The form, refused when it contradicts itself: a name twice, a role on the wrong kind of
    control, a Tab stop that is no control or one that takes no focus."""
    ids = [control["id"] for control in form["controls"]]
    if len(set(ids)) != len(ids):
        fail("a control id appears twice")
    for control in form["controls"]:
        if control["kind"] not in KINDS:
            fail(f"{control['id']} is of no known kind")
        role = control.get("role")
        if role and ROLE_KINDS.get(role.split("::")[0]) != control["kind"]:
            fail(f"{control['id']}: role {role} does not fit a {control['kind']}")
        if control.get("only", "desktop") != "desktop":
            fail(f"{control['id']}: only names no front end but the desktop")
        if ("w" in control) != ("h" in control):
            fail(f"{control['id']} has a width without a height or a height without a width")
    for id in form["tabOrder"]:
        if id not in ids:
            fail(f"the Tab order names {id}, which is no control")
        if next(c for c in form["controls"] if c["id"] == id)["kind"] == "label":
            fail(f"the Tab order names the label {id}, which takes no focus")
    if len(set(form["tabOrder"])) != len(form["tabOrder"]):
        fail("the Tab order names a control twice")
    return form


# The C++ table.

def cpp_text(text):
    out = []
    for char in text:
        if char in '"\\':
            out.append("\\" + char)
        elif ord(char) < 0x80:
            out.append(char)
        else:
            out.append(f"\\u{ord(char):04X}")
    return f'u"{"".join(out)}"'


def cpp_number(value):
    return repr(float(value))


def cpp_identifier(id):
    return "".join(part.capitalize() for part in id.split("-"))


def role_enumerator(role):
    """A role's enumerator as the form's namespace reaches it: Box and Label are the drill's, the
    order of the facts is shared by both cores (base/order.h)."""
    return role if role.startswith("Order::") else f"drill::{role}"


def write_cpp(form, path):
    window = form["window"]
    lines = [
        "// Written by form/make_form.py from form/window.json at build time: edit the form there.",
        "// Included by drill/controls.h after the enums whose values it names.",
        "#pragma once",
        "",
        "#include <array>",
        "#include <span>",
        "#include <string_view>",
        "",
        "namespace kuku::form {",
        "",
        "enum class Kind { " + ", ".join(KINDS.values()) + " };",
        "",
        "struct Control {",
        "    std::string_view id;",
        "    Kind kind;",
        "    int role; // the value of its Box, Order or Label by kind; -1 for a control the core",
        "              // does not know",
        "    double x, y;",
        "    double width, height; // before scaling; both 0: the natural size of the text",
        "    double scale;",
        "    std::u16string_view text;",
        "    int fontSize; // pixels; 0 for the window's own",
        "    bool bold;",
        "    bool coloured;",
        "    unsigned colour; // 0xRRGGBB, when coloured",
        "    std::u16string_view tooltip;",
        "    std::u16string_view unavailableTooltip; // a toggle whose function is missing",
        "    std::u16string_view accessibleName;",
        "    std::span<const std::u16string_view> items;",
        "    int selected; // the item selected at the start",
        "    bool ticked; // at the start",
        "    bool hidden; // at the start",
        "    double maxWidth; // a natural size's room; 0 for no limit",
        "    double letterSpacing; // pixels added between letters; 0 for the font's own",
        "};",
        "",
        f'inline constexpr std::string_view WindowId = "{window["id"]}";',
        f"inline constexpr std::u16string_view Title = {cpp_text(window['title'])};",
        f"inline constexpr int Width = {int(window['width'])};",
        f"inline constexpr int Height = {int(window['height'])};",
        "",
    ]
    for control in form["controls"]:
        if "items" in control:
            items = ", ".join(cpp_text(item) for item in control["items"])
            lines.append(f"inline constexpr std::u16string_view {cpp_identifier(control['id'])}Items[] = "
                         f"{{{items}}};")
    lines.append(f"inline constexpr std::array<Control, {len(form['controls'])}> Controls = {{{{")
    for control in form["controls"]:
        role = control.get("role")
        colour = control.get("colour")
        items = f"{cpp_identifier(control['id'])}Items" if "items" in control else "{}"
        fields = [
            f'.id = "{control["id"]}"',
            f".kind = Kind::{KINDS[control['kind']]}",
            f".role = static_cast<int>({role_enumerator(role)})" if role else ".role = -1",
            f".x = {cpp_number(control['x'])}",
            f".y = {cpp_number(control['y'])}",
            f".width = {cpp_number(control.get('w', 0))}",
            f".height = {cpp_number(control.get('h', 0))}",
            f".scale = {cpp_number(control.get('scale', 1))}",
            f".text = {cpp_text(control.get('text', ''))}",
            f".fontSize = {int(control.get('font', 0))}",
            f".bold = {'true' if control.get('bold') else 'false'}",
            f".coloured = {'true' if colour else 'false'}",
            f".colour = 0x{colour[1:] if colour else '000000'}",
            f".tooltip = {cpp_text(control.get('tooltip', ''))}",
            f".unavailableTooltip = {cpp_text(control.get('unavailableTooltip', ''))}",
            f".accessibleName = {cpp_text(control.get('accessibleName', ''))}",
            f".items = {items}",
            f".selected = {int(control.get('selected', -1))}",
            f".ticked = {'true' if control.get('ticked') else 'false'}",
            f".hidden = {'true' if control.get('hidden') else 'false'}",
            f".maxWidth = {cpp_number(control.get('maxWidth', 0))}",
            f".letterSpacing = {cpp_number(control.get('letterSpacing', 0))}",
        ]
        lines.append("    {" + ", ".join(fields) + "},")
    lines.append("}};")
    lines.append("")
    lines.append(f"inline constexpr std::array<std::string_view, {len(form['tabOrder'])}> TabOrder = {{")
    lines.extend(f'    "{id}",' for id in form["tabOrder"])
    lines.append("};")
    lines.append("")
    lines.append("} // namespace kuku::form")
    lines.append("")
    lines.append("namespace kuku::drill {")
    lines.append("")
    lines.append("// The names of the controls the core does not know; those it knows go by Name().")
    lines.append("inline constexpr std::string_view MainWindowName = form::WindowId;")
    for control in form["controls"]:
        if "name" in control:
            lines.append(f'inline constexpr std::string_view {control["name"]}Name = "{control["id"]}";')
    lines.append("")
    lines.append("} // namespace kuku::drill")
    write(path, "\n".join(lines) + "\n")


# The page.

def attribute(name, value):
    return f' {name}="{html.escape(value, quote=True)}"'


def box_markup(control, kind):
    natural = "" if "w" in control else " natural"
    attributes = attribute("id", control["id"]) + attribute("class", "box" + natural)
    if control.get("tooltip"):
        attributes += attribute("title", control["tooltip"])
    if control.get("hidden"):
        attributes += " hidden"
    checked = " checked" if control.get("ticked") else ""
    return (f'<label{attributes}><input type="{kind}"{checked}>'
            f'<span>{html.escape(control["text"])}</span></label>')


def control_markup(control):
    id = control["id"]
    kind = control["kind"]
    text = html.escape(control.get("text", ""))
    if kind == "button":
        title = attribute("title", control["tooltip"]) if control.get("tooltip") else ""
        return f'<button id="{id}" type="button"{title}>{text}</button>'
    if kind in ("checkbox", "radio"):
        return box_markup(control, kind)
    if kind == "label":
        # A label the drill writes (empty at the start) is read out when it changes.
        live = "" if text else ' aria-live="polite"'
        return f'<div id="{id}" class="label"{live}><span>{text}</span></div>'
    if kind == "list":
        selected = control.get("selected", 0)
        items = "".join(
            f'<div id="{id}-{index + 1}" role="option" aria-selected="{str(index == selected).lower()}">'
            f"{html.escape(item)}</div>"
            for index, item in enumerate(control["items"]))
        return (f'<div id="{id}" role="listbox"{attribute("aria-label", control["accessibleName"])}'
                f' tabindex="0" aria-activedescendant="{id}-{selected + 1}">{items}</div>')
    if kind == "toggle":
        # Off and disabled until the page knows the function is there.
        return (f'<button id="{id}" type="button" aria-pressed="false" disabled'
                f'{attribute("title", control["unavailableTooltip"])}>{SPEAKER_SVG}<span>{text}</span></button>')
    fail(f"no markup for {kind}")


def page_controls(form):
    return [control for control in form["controls"] if control.get("only") != "desktop"]


def write_html(form, path):
    lines = [f'<h1 class="visually-hidden">{html.escape(form["window"]["title"])}</h1>']
    in_group = False
    for control in page_controls(form):
        # The radio buttons next to each other form one group.
        radio = control["kind"] == "radio"
        if radio and not in_group:
            lines.append('<div class="radio-group" role="radiogroup">')
        elif not radio and in_group:
            lines.append("</div>")
        in_group = radio
        lines.append(control_markup(control))
    if in_group:
        lines.append("</div>")
    write(path, "\n".join(lines) + "\n")


def css_number(value):
    return f"{value:g}"


def write_css(form, path):
    window = form["window"]
    rules = [
        "/* Written by form/make_form.py from form/window.json at build time: edit the form there. */",
        f"#{window['id']} {{ width: {window['width']}px; height: {window['height']}px; }}",
    ]
    for control in page_controls(form):
        declarations = [f"left: {css_number(control['x'])}px", f"top: {css_number(control['y'])}px"]
        if "w" in control:
            declarations += [f"width: {css_number(control['w'])}px", f"height: {css_number(control['h'])}px"]
        if control.get("font"):
            declarations.append(f"font-size: {css_number(control['font'])}px")
        if control.get("bold"):
            declarations.append("font-weight: 700")
        if control.get("colour"):
            declarations.append(f"color: {control['colour'].lower()}")
        if control.get("letterSpacing"):
            declarations.append(f"letter-spacing: {css_number(control['letterSpacing'])}px")
        if control.get("scale", 1) != 1:
            declarations.append(f"transform: scale({css_number(control['scale'])})")
        rules.append(f"#{control['id']} {{ {'; '.join(declarations)}; }}")
    write(path, "\n".join(rules) + "\n")


def write(path, text):
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("form", help="window.json")
    parser.add_argument("--cpp")
    parser.add_argument("--html")
    parser.add_argument("--css")
    arguments = parser.parse_args()
    with open(arguments.form, encoding="utf-8") as file:
        form = checked_form(json.load(file))
    if arguments.cpp:
        write_cpp(form, arguments.cpp)
    if arguments.html:
        write_html(form, arguments.html)
    if arguments.css:
        write_css(form, arguments.css)


if __name__ == "__main__":
    main()
