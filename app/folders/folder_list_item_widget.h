// One row of the watched-folder list: the folder's icon, its name and its path elided
// in the middle, and a warning look while the folder cannot be found.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;

namespace sorvane {

class FolderListItemWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFixedHeight = 52;

    explicit FolderListItemWidget(const QString& folder_path, QWidget* parent = nullptr);

    void set_missing(bool missing);
    bool is_missing() const { return missing_; }

    // The last component of the path ("/" for the root).
    static QString display_name(const QString& folder_path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide_path();
    void update_accessible_text();

    QString folder_path_;
    QString full_path_;
    bool missing_ = false;
    QLabel* icon_label_ = nullptr;
    QLabel* name_label_ = nullptr;
    QLabel* path_label_ = nullptr;
    QIcon folder_icon_;
    QIcon warning_icon_;
};

} // namespace sorvane
