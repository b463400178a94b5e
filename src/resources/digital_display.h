// The large green-on-black digital style of the position displays: the
// label's text painted as seven-segment digits. Installed on the label's
// widget; the label keeps its text, only its painting changes.
#pragma once
#include <QObject>
#include <QString>

class QPainter;
class QRectF;

class DigitalDisplay : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

// Digits, '-', ',' and '.' as segments in r, right-aligned; other characters
// leave a gap.
void PaintSegments(QPainter& g, const QRectF& r, const QString& s);
