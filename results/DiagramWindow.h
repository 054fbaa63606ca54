#pragma once
// A window showing one of the Graph menu's diagrams as Kalvoren draws it from the data
// files of a folder: fitted to the window, sample names as tooltips, saved as SVG or PNG,
// printed, and redrawn on Refresh after a new run. Drawn on screen and exported to PDF
// and PNG by the same renderer as the batch tool's diagrams. One window per diagram, owned by the
// results screen; it never blocks the screen.

#include <QByteArray>
#include <QMainWindow>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "diagrams/DiagramColouring.h"
#include "diagrams/DiagramSvg.h"

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QSvgRenderer;

namespace kalvoren {

class FileDialog;
class MessageBox;

// A data point of the drawing: its centre in the drawing's coordinates and its tooltip.
struct DiagramMarker {
    QPointF centre;
    QString title;
};

// The markers (elements with a <title> of their own) of an SVG drawing.
std::vector<DiagramMarker> diagramMarkers(const QByteArray& svg);

// The largest rectangle of `drawing`'s proportions centred in `area`.
QRectF fittedRect(QSizeF drawing, QRectF area);

class DiagramView;

// The result rows of the run that wrote the data files, with the values of one result
// column, for colouring a diagram's points by that column.
using ColourRows = std::function<ColourSource(std::size_t column)>;

class DiagramWindow final : public QMainWindow {
    Q_OBJECT
  public:
    // Draws diagram `catalogueIndex` (of kDiagramCatalogue) from the data files in `dataFolder`.
    DiagramWindow(int catalogueIndex, QString dataFolder, FileDialog& dialog, MessageBox& messages,
                  QWidget* parent = nullptr);
    ~DiagramWindow() override;

    int catalogueIndex() const { return index_; }
    const QString& dataFolder() const { return dataFolder_; }
    void setDataFolder(const QString& folder) { dataFolder_ = folder; }
    const QByteArray& svg() const { return svg_; }

    // Where the values to colour the points by come from; without it the points keep the
    // diagram's own colours and the chooser is off.
    void setColourRows(ColourRows rows);
    // Colours the points by result column `column` (nullopt: one colour) and redraws.
    void colourBy(std::optional<std::size_t> column);
    std::optional<std::size_t> colourColumn() const { return colourColumn_; }
    QComboBox* colourChooser() const { return colourChooser_; }
    // Whether the drawing (shown, saved and printed) carries its title and its caption;
    // both by default. Each redraws.
    void showTitle(bool on);
    void showCaption(bool on);
    const DiagramDrawOptions& drawOptions() const { return drawOptions_; }
    // The drawing's size in pixels at 100 %.
    QSize drawingSize() const;
    // Where the drawing sits in the window now, in the view's coordinates.
    QRectF drawingArea() const;
    // A saved PNG has the drawing's size at `pngDpi` (300 unless the toolbar says else).
    double pngDpi() const { return pngDpi_; }
    void setPngDpi(double dpi);
    QSize pngSize() const;

    // Writing without asking: an empty string on success, else why it failed. An existing
    // file is replaced only when the new one has been written completely.
    QString writeSvg(const QString& path) const;
    QString writePdf(const QString& path) const;  // text kept as text
    QString writePng(const QString& path) const;
    // Draws the diagram onto a printer's page, as large as the printable area allows.
    QString printTo(QPrinter& printer) const;

  public Q_SLOTS:
    void refresh();  // re-reads the data file
    void saveAsSvg();
    void saveAsPdf();
    void saveAsPng();
    void print();

  private:
    void buildMenus();
    void saveAs(const QString& filter, const QString& suffix,
                QString (DiagramWindow::*write)(const QString&) const);

    int index_;
    QString dataFolder_;
    FileDialog& dialog_;
    MessageBox& messages_;
    QByteArray svg_;
    QSvgRenderer* renderer_ = nullptr;
    DiagramView* view_ = nullptr;
    QLabel* source_ = nullptr;
    QComboBox* colourChooser_ = nullptr;
    ColourRows colourRows_;
    std::optional<std::size_t> colourColumn_;
    double pngDpi_ = 300.0;
    DiagramDrawOptions drawOptions_;
    QAction* titleAction_ = nullptr;
    QAction* captionAction_ = nullptr;
};

// The diagram's window under `owner`: the one already open, redrawn from `dataFolder`, or
// a new one; shown and brought to the front either way. `colourRows` offers colouring the
// points by a result column.
DiagramWindow& showDiagramWindow(QWidget& owner, int catalogueIndex, const QString& dataFolder,
                                 FileDialog& dialog, MessageBox& messages,
                                 ColourRows colourRows = {});

}  // namespace kalvoren
