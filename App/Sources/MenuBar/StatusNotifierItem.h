// The tray item on the session bus as org.kde.StatusNotifierItem: the brand mark as a themed
// symbolic icon that hosts colour for their panel, with pixmaps at the sizes hosts draw for those
// that find no such icon, the tooltip, the remaining time as the Ayatana label, and activation.
#pragma once

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <string_view>

namespace tarnel {

struct IconPixmap {
    int width = 0;
    int height = 0;
    // ARGB32 in network byte order, as the protocol asks.
    QByteArray data;
};
using IconPixmaps = QList<IconPixmap>;

struct ToolTip {
    QString iconName;
    IconPixmaps pixmaps;
    QString title;
    QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const IconPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, IconPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const ToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, ToolTip& toolTip);

// The brand mark drawn at `size` pixels, with the active dot while a session runs.
QImage statusIconImage(int size, bool isActive, bool isDark);
IconPixmaps statusIconPixmaps(bool isActive, bool isDark);
// The same drawings at every size, for the XEmbed tray.
QIcon statusIcon(bool isActive, bool isDark);

// The mark as named icons of the freedesktop theme, which hosts recolour for their own panel.
struct StatusIconNames {
    QString idle;
    QString active;
    // The build tree's icon theme folder when the application runs from there; empty for an
    // installed application, whose icons hosts find in the desktop's own theme folders.
    QString themePath;
};

// The icon names of the application `bundleID`, and where they lie for the running `executable`:
// a build tree keeps its icons in the "icons" folder beside the executable.
StatusIconNames statusIconNames(const std::filesystem::path& executable, std::string_view bundleID);

struct StatusItemLook {
    bool isActive = false;
    QString title;
    QString tooltipTitle;
    QString tooltipDetail;
    QString accessibilityLabel;
};

class StatusNotifierItem final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QString IconThemePath READ iconThemePath)
    Q_PROPERTY(tarnel::IconPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyName)
    Q_PROPERTY(tarnel::IconPixmaps OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyName)
    Q_PROPERTY(tarnel::IconPixmaps AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(tarnel::ToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ emptyName)

public:
    struct Callbacks {
        std::function<void(int x, int y)> activate;
        std::function<void(int x, int y)> contextMenu;
    };

    static inline const QString kMenuPath = QStringLiteral("/MenuBar");
    static inline const QString kItemPath = QStringLiteral("/StatusNotifierItem");

    StatusNotifierItem(QString appName, StatusIconNames icons, Callbacks callbacks,
                       QObject* parent = nullptr);
    static void registerTypes();

    void setLook(const StatusItemLook& look);
    // White mark on a dark desktop, black on a light one.
    void setDark(bool isDark);
    // Names the icons by their files in the build tree's theme folder rather than by that folder
    // and their names, for a host that colours only such icons for its panel. Nothing changes for
    // an installed application, whose icons are in the desktop's theme.
    void setIconsNamedByFile(bool byFile);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return appName_; }
    QString title() const { return appName_; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const;
    QString iconThemePath() const { return namesFiles() ? QString{} : icons_.themePath; }
    IconPixmaps iconPixmap() const { return pixmaps_; }
    QString emptyName() const { return {}; }
    IconPixmaps noPixmaps() const { return {}; }
    ToolTip toolTip() const;
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(kMenuPath); }
    QString label() const { return look_.title.trimmed(); }

public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    bool namesFiles() const { return iconsNamedByFile_ && !icons_.themePath.isEmpty(); }

    QString appName_;
    StatusIconNames icons_;
    Callbacks callbacks_;
    StatusItemLook look_;
    bool isDark_ = true;
    bool iconsNamedByFile_ = false;
    IconPixmaps pixmaps_;
};

} // namespace tarnel

Q_DECLARE_METATYPE(tarnel::IconPixmap)
Q_DECLARE_METATYPE(tarnel::ToolTip)
