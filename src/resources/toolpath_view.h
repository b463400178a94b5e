// The toolpath view of its own tab: the job's planned path (cuts dark, rapids
// light and dashed, holes as circles of their tool's diameter), what has been
// cut since the start in red over it, the tool as a marker at the live
// position, the zero point, the machine's travel and a millimetre grid. The
// wheel zooms about the pointer, dragging pans, a double click fits the travel.
// The path is drawn once into a picture three times the view's size, so that
// panning only moves the picture; zooming or a new plan draws it again, its
// lines stepped straight into the picture's pixels, the plan's pieces outside
// the picture skipped. On a big plan the wheel first shows the picture it has,
// rescaled (a frame of a few milliseconds), and the exact picture follows once
// the wheel has rested for a moment.
#pragma once
#include <QImage>
#include <QTimer>
#include <QWidget>

class TForm1;

class ToolpathView : public QWidget {
 public:
  ToolpathView(TForm1& f, QWidget* pParent);

  // Pixel of a point in mm, and its inverse.
  QPointF ZuPixel(double reX, double reY) const;
  QPointF ZuMm(QPointF p) const;
  double Massstab() const { return reMassstab_; }  // pixels per mm
  QPointF MarkerPixel() const;
  // The travel fills the view again.
  void Einpassen();
  // Times the path was drawn into the picture (panning must not do it).
  int Zeichnungen() const { return iZeichnungen_; }
  // The picture shown is drawn at the view's scale (not a rescaled one).
  bool boGenau() const { return boBildGueltig_ && reBildMassstab_ == reMassstab_; }
  // The exact picture now, without waiting for the wheel to rest.
  void ZeichneGenau();

 protected:
  void paintEvent(QPaintEvent*) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Pruefe();
  void ZeichneBild();
  void ZeichnePlan(uint32_t* pBits, bool boSchnitte, int iVon, int iBis) const;
  void ZeichneSchnittDazu();
  bool boBildDeckt() const;
  void ZeigeSkaliert(class QPainter& g) const;
  void Raster(class QPainter& g, QRectF rMm) const;
  QPointF BildPixel(double reX, double reY) const {  // in the picture's frame
    return QPointF(bildUrsprung_.x() + reX * reBildMassstab_, bildUrsprung_.y() - reY * reBildMassstab_);
  }

  TForm1& f_;
  double reMassstab_ = 1;
  QPointF ursprung_;              // pixel of X 0 Y 0
  bool boEingepasst_ = true;      // follows the window's size until zoomed or panned
  QImage bild_;
  double reBildMassstab_ = 0;     // the scale the picture was drawn at
  QPointF bildUrsprung_;          // X 0 Y 0 within the picture
  bool boBildGueltig_ = false;
  uint32_t iPlanStand_ = 0;       // the plan the picture shows
  size_t iSchnittGezeichnet_ = 0; // cut points already in the picture
  QPointF marker_;
  QPoint ziehen_;
  bool boZieht_ = false;
  QTimer timer_;
  QTimer genauTimer_;             // runs while the wheel turns a big plan
  int iZeichnungen_ = 0;
};
