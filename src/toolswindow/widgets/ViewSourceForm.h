#pragma once
// TFORMViewSource: the head of a download as text, so that the user can see what it is before
// choosing its source type by hand. Runs of control characters show as one bullet; the view ends
// after the line that passes 16,383 characters.

#include <QDialog>

#include <string>

namespace cvx {

class ViewSourceForm : public QDialog {
    Q_OBJECT
public:
    // The text shown for `source` (code page 1252): its lines up to the limit, an empty line and
    // the end-of-file or truncation mark.
    static std::string SourceText(const std::string& source);

    ViewSourceForm(const std::string& source, const QString& typeName, const QString& sizeText,
                   int helpContext, QWidget* parent = nullptr);
};

} // namespace cvx
