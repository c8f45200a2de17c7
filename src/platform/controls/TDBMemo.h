#pragma once
#include <QPlainTextEdit>
#include <QString>

class QMimeData;

// A multi-line text field: Enter starts a new line, Tab and Shift+Tab move the focus on as in the
// one-line fields. It answers to the name and type of a text field (TypeName "TDBText"), so that
// the keys of a window treat it as one. Entered by keyboard or by the program it selects its whole
// text; typing beyond MaxLength characters is refused. Lines are kept as typed ("\n" between
// them); a text set with "\r\n" or "\r" between its lines shows the same lines.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField MEMBER DataField)
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    QString TypeName() const { return QStringLiteral("TDBText"); }

    QString Tag;
    QString DataField;
    bool DataChanged = false;

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    int maxLength() const { return maxLength_; }
    void setMaxLength(int zeichen);

    // One line with its frame: a lower field scrolls its lines.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* quelle) override;

private:
    int maxLength_ = 32767;
};
