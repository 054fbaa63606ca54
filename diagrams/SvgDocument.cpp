#include "diagrams/SvgDocument.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/system/TextEncoding.h"

namespace kalvoren {

namespace {

// Characters XML 1.0 allows in text.
bool allowedInXml(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

std::string_view anchorName(TextAnchor a) {
    switch (a) {
        case TextAnchor::Middle:
            return "middle";
        case TextAnchor::End:
            return "end";
        case TextAnchor::Start:
            break;
    }
    return "start";
}

}  // namespace

SvgDocument::SvgDocument(double width, double height, std::string_view title)
    : width_(width), height_(height), title_(title) {}

void SvgDocument::openGroup(std::string_view cssClass) {
    append("<g class=\"");
    appendEscaped(cssClass);
    append("\">\n");
    ++openGroups_;
}

void SvgDocument::closeGroup() {
    if (openGroups_ == 0) return;
    append("</g>\n");
    --openGroups_;
}

void SvgDocument::rect(double x, double y, double w, double h, SvgStroke stroke,
                       std::string_view fill, std::string_view id) {
    append("<rect");
    if (!id.empty()) {
        append(" id=\"");
        appendEscaped(id);
        append("\"");
    }
    append(" x=\"");
    appendNumber(x);
    append("\" y=\"");
    appendNumber(y);
    append("\" width=\"");
    appendNumber(w);
    append("\" height=\"");
    appendNumber(h);
    append("\" fill=\"");
    appendEscaped(fill);
    append("\"");
    appendStroke(stroke);
    append("/>\n");
}

void SvgDocument::line(SvgPoint a, SvgPoint b, SvgStroke stroke) {
    // fill="none": a renderer that fills a line's empty inside (cairo's PDF writes fill and
    // stroke together) leaves a black hairline under it in some PDF viewers (Ghostscript).
    append("<line fill=\"none\" x1=\"");
    appendNumber(a.x);
    append("\" y1=\"");
    appendNumber(a.y);
    append("\" x2=\"");
    appendNumber(b.x);
    append("\" y2=\"");
    appendNumber(b.y);
    append("\"");
    appendStroke(stroke);
    append("/>\n");
}

void SvgDocument::polyline(const std::vector<SvgPoint>& points, SvgStroke stroke) {
    append("<polyline points=\"");
    appendPoints(points);
    append("\" fill=\"none\"");
    appendStroke(stroke);
    append("/>\n");
}

void SvgDocument::polygon(const std::vector<SvgPoint>& points, SvgStroke stroke,
                          std::string_view fill, std::string_view id) {
    append("<polygon");
    if (!id.empty()) {
        append(" id=\"");
        appendEscaped(id);
        append("\"");
    }
    append(" points=\"");
    appendPoints(points);
    append("\" fill=\"");
    appendEscaped(fill);
    append("\"");
    appendStroke(stroke);
    append("/>\n");
}

void SvgDocument::text(SvgPoint at, std::string_view text, const SvgTextStyle& style,
                       std::string_view cssClass) {
    append("<text");
    if (!cssClass.empty()) {
        append(" class=\"");
        appendEscaped(cssClass);
        append("\"");
    }
    append(" x=\"");
    appendNumber(at.x);
    append("\" y=\"");
    appendNumber(at.y);
    append("\" font-size=\"");
    appendNumber(style.size);
    append("\"");
    if (style.anchor != TextAnchor::Start) {
        append(" text-anchor=\"");
        append(anchorName(style.anchor));
        append("\"");
    }
    if (style.bold) append(" font-weight=\"bold\"");
    if (style.italic) append(" font-style=\"italic\"");
    append(" fill=\"");
    appendEscaped(style.fill);
    append("\"");
    if (style.halo) {
        // The white outline is painted first, under the letters, so the name stays
        // legible over markers and lines.
        append(
            " stroke=\"#ffffff\" stroke-width=\"3.5\" stroke-linejoin=\"round\" "
            "paint-order=\"stroke\"");
    }
    if (style.rotate != 0.0) {
        append(" transform=\"rotate(");
        appendNumber(style.rotate);
        append(" ");
        appendNumber(at.x);
        append(" ");
        appendNumber(at.y);
        append(")\"");
    }
    append(">");
    appendMarkedUp(text, style.size);
    append("</text>\n");
}

void SvgDocument::linearGradient(std::string_view id, const std::vector<SvgGradientStop>& stops) {
    append("<defs><linearGradient id=\"");
    appendEscaped(id);
    append("\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">");
    for (const SvgGradientStop& stop : stops) {
        append("<stop offset=\"");
        appendNumber(stop.offset);
        append("\" stop-color=\"");
        appendEscaped(stop.colour);
        append("\"/>");
    }
    append("</linearGradient></defs>\n");
}

void SvgDocument::marker(SvgPoint at, Shape shape, std::string_view fill, std::string_view cssClass,
                         std::string_view title) {
    const double kRadius = markerStyle_.radius;
    switch (shape) {
        case Shape::Circle:
            append("<circle class=\"");
            appendEscaped(cssClass);
            append("\" cx=\"");
            appendNumber(at.x);
            append("\" cy=\"");
            appendNumber(at.y);
            append("\" r=\"");
            appendNumber(kRadius);
            append("\"");
            break;
        case Shape::Square:
            append("<rect class=\"");
            appendEscaped(cssClass);
            append("\" x=\"");
            appendNumber(at.x - kRadius);
            append("\" y=\"");
            appendNumber(at.y - kRadius);
            append("\" width=\"");
            appendNumber(2 * kRadius);
            append("\" height=\"");
            appendNumber(2 * kRadius);
            append("\"");
            break;
        case Shape::Triangle: {
            const double r = kRadius * 1.25;
            append("<polygon class=\"");
            appendEscaped(cssClass);
            append("\" points=\"");
            appendPoints({{at.x, at.y - r},
                          {at.x + r * 0.866, at.y + r * 0.5},
                          {at.x - r * 0.866, at.y + r * 0.5}});
            append("\"");
            break;
        }
    }
    append(" fill=\"");
    appendEscaped(fill);
    append("\" fill-opacity=\"");
    appendNumber(markerStyle_.opacity);
    append("\"");
    if (markerStyle_.outline > 0.0) {
        append(" stroke=\"#1a1a1a\" stroke-opacity=\"");
        appendNumber(std::min(1.0, markerStyle_.opacity + 0.1));
        append("\" stroke-width=\"");
        appendNumber(markerStyle_.outline);
        append("\"");
    }
    append("><title>");
    appendEscaped(title);
    append("</title></");
    append(shape == Shape::Circle ? "circle" : shape == Shape::Square ? "rect" : "polygon");
    append(">\n");
}

std::string SvgDocument::cut(std::size_t mark) {
    if (mark >= out_.size()) return {};
    std::string taken = out_.substr(mark);
    out_.resize(mark);
    return taken;
}

std::string SvgDocument::finish() {
    while (openGroups_ > 0) closeGroup();
    std::string body = std::move(out_);
    out_.clear();
    append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    append("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    appendNumber(width_);
    append("\" height=\"");
    appendNumber(height_);
    append("\" viewBox=\"0 0 ");
    appendNumber(width_);
    append(" ");
    appendNumber(height_);
    append("\" font-family=\"DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif\">\n");
    append("<title>");
    appendEscaped(title_);
    append("</title>\n");
    rect(0, 0, width_, height_, SvgStroke{"none", 0.0, false}, "#ffffff");
    out_ += body;
    append("</svg>\n");
    return std::move(out_);
}

void SvgDocument::appendMarkedUp(std::string_view text, double fontSize) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t mark = text.find_first_of("^_", i);
        if (mark == std::string_view::npos || mark + 1 >= text.size() || text[mark + 1] != '{') {
            appendEscaped(text.substr(i, mark == std::string_view::npos ? mark : mark + 1 - i));
            if (mark == std::string_view::npos) return;
            i = mark + 1;
            continue;
        }
        appendEscaped(text.substr(i, mark - i));
        const std::size_t close = text.find('}', mark + 2);
        const std::size_t end = close == std::string_view::npos ? text.size() : close;
        const bool raised = text[mark] == '^';
        append("<tspan font-size=\"");
        appendNumber(std::max(8.0, 0.7 * fontSize));
        append(raised ? "\" baseline-shift=\"super\">" : "\" baseline-shift=\"sub\">");
        appendEscaped(text.substr(mark + 2, end - (mark + 2)));
        append("</tspan>");
        i = end == text.size() ? end : end + 1;
    }
}

std::string plainText(std::string_view markedUp) {
    std::string out;
    for (std::size_t i = 0; i < markedUp.size(); ++i) {
        const char c = markedUp[i];
        if ((c == '^' || c == '_') && i + 1 < markedUp.size() && markedUp[i + 1] == '{') {
            ++i;
            continue;
        }
        if (c == '}') continue;
        out.push_back(c);
    }
    return out;
}

void SvgDocument::appendNumber(double v) {
    if (!std::isfinite(v)) v = 0.0;  // never let "nan" or "inf" into the document
    v = std::round(v * 100.0) / 100.0;
    if (v == 0.0) v = 0.0;  // no "-0"
    std::array<char, 32> buf{};
    const auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 2);
    std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
    // Trailing zeros carry nothing: "12.50" -> "12.5", "3.00" -> "3".
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
    append(s);
}

void SvgDocument::appendPoints(const std::vector<SvgPoint>& points) {
    bool first = true;
    for (const SvgPoint& p : points) {
        if (!first) append(" ");
        first = false;
        appendNumber(p.x);
        append(",");
        appendNumber(p.y);
    }
}

void SvgDocument::appendStroke(const SvgStroke& stroke) {
    append(" stroke=\"");
    appendEscaped(stroke.colour);
    append("\"");
    if (stroke.width > 0.0) {
        append(" stroke-width=\"");
        appendNumber(stroke.width);
        append("\"");
    }
    if (stroke.dashed) append(" stroke-dasharray=\"5,4\"");
}

void SvgDocument::appendEscaped(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character character = decodeUtf8(text, i);
        const char32_t c = character.codePoint;
        i += character.length;
        switch (c) {
            case '&':
                append("&amp;");
                break;
            case '<':
                append("&lt;");
                break;
            case '>':
                append("&gt;");
                break;
            case '"':
                append("&quot;");
                break;
            case '\'':
                append("&apos;");
                break;
            default:
                appendUtf8(out_, allowedInXml(c) ? c : 0xFFFD);
        }
    }
}

double estimatedTextWidth(std::string_view markedUp, double fontSize, bool bold) {
    const std::string plain = plainText(markedUp);
    const std::string_view utf8 = plain;
    double em = 0.0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Character character = decodeUtf8(utf8, i);
        const char32_t c = character.codePoint;
        i += character.length;
        if (c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == 'i' || c == 'l' ||
            c == 'j' || c == '(' || c == ')' || c == '[' || c == ']' || c == '\'') {
            em += 0.32;
        } else if (c == 'm' || c == 'w' || c == 'M' || c == 'W') {
            em += 0.9;
        } else if (c >= 'A' && c <= 'Z') {
            em += 0.7;
        } else {
            em += 0.6;
        }
    }
    return em * fontSize * (bold ? 1.12 : 1.0);
}

std::vector<std::string> wrapText(std::string_view text, double fontSize, double width, bool bold) {
    std::vector<std::string> lines;
    std::string current;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i == start) break;
        const std::string_view word = text.substr(start, i - start);
        std::string candidate =
            current.empty() ? std::string(word) : current + " " + std::string(word);
        if (!current.empty() && estimatedTextWidth(candidate, fontSize, bold) > width) {
            lines.push_back(std::move(current));
            current = std::string(word);
        } else {
            current = std::move(candidate);
        }
    }
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

}  // namespace kalvoren
