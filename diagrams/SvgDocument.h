#pragma once
// A standalone SVG document written element by element. Coordinates are pixels and are
// written with two decimals whatever the process locale, so the same diagram always
// gives the same text.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalvoren {

struct SvgPoint {
    double x = 0.0;
    double y = 0.0;
};

enum class TextAnchor { Start, Middle, End };

struct SvgTextStyle {
    double size = 12.0;
    TextAnchor anchor = TextAnchor::Start;
    bool bold = false;
    bool italic = false;
    std::string_view fill = "#000000";
    double rotate = 0.0;  // degrees about the text's anchor point
    bool halo = false;    // a white outline underneath, to stay legible over markers
};

// How data markers look: smaller and more transparent the more of them there are.
struct SvgMarkerStyle {
    double radius = 4.5;
    double opacity = 0.85;
    double outline = 0.8;  // stroke width of the dark outline; 0 for none
};

struct SvgGradientStop {
    double offset = 0.0;  // 0 to 1
    std::string colour;
};

struct SvgStroke {
    std::string_view colour = "#000000";
    double width = 1.0;
    bool dashed = false;
};

class SvgDocument {
  public:
    SvgDocument(double width, double height, std::string_view title);

    // The height may grow while drawing (a longer caption); the header is written last.
    void setHeight(double height) { height_ = height; }
    double height() const { return height_; }

    void openGroup(std::string_view cssClass);
    void closeGroup();

    void rect(double x, double y, double w, double h, SvgStroke stroke, std::string_view fill,
              std::string_view id = {});
    void line(SvgPoint a, SvgPoint b, SvgStroke stroke);
    void polyline(const std::vector<SvgPoint>& points, SvgStroke stroke);
    void polygon(const std::vector<SvgPoint>& points, SvgStroke stroke, std::string_view fill,
                 std::string_view id = {});
    // Text with "^{...}" raised and "_{...}" lowered (Al^{IV}, X_{Fe}); everything else as
    // written, so Unicode superscripts and subscripts (Fe²⁺, CaAl₂SiO₆) pass through.
    void text(SvgPoint at, std::string_view text, const SvgTextStyle& style,
              std::string_view cssClass = {});

    // A horizontal linear gradient, referred to as fill="url(#id)".
    void linearGradient(std::string_view id, const std::vector<SvgGradientStop>& stops);

    void setMarkerStyle(const SvgMarkerStyle& style) { markerStyle_ = style; }

    // Data markers: an element of class `cssClass` centred on `at`, its tooltip `title`.
    enum class Shape { Circle, Square, Triangle };
    void marker(SvgPoint at, Shape shape, std::string_view fill, std::string_view cssClass,
                std::string_view title);

    // Where the next element goes; `cut` takes the elements written since `mark` out of the
    // document (to be written again later with `raw`, over what comes in between).
    std::size_t mark() const { return out_.size(); }
    std::string cut(std::size_t mark);
    void raw(std::string_view elements) { out_.append(elements); }

    std::string finish();

  private:
    void append(std::string_view s) { out_.append(s); }
    void appendNumber(double v);
    void appendPoints(const std::vector<SvgPoint>& points);
    void appendStroke(const SvgStroke& stroke);
    void appendEscaped(std::string_view text);
    void appendMarkedUp(std::string_view text, double fontSize);

    double width_;
    double height_;
    std::string title_;
    std::string out_;
    int openGroups_ = 0;
    SvgMarkerStyle markerStyle_;
};

// The text without its "^{" "_{" "}" markup, as it reads.
std::string plainText(std::string_view markedUp);

// Text width in pixels, estimated for a sans-serif face (no font metrics at hand).
double estimatedTextWidth(std::string_view utf8, double fontSize, bool bold = false);

// Splits text at blanks into lines no wider than `width` pixels (a word longer than the
// width stands alone on its line).
std::vector<std::string> wrapText(std::string_view text, double fontSize, double width,
                                  bool bold = false);

}  // namespace kalvoren
