// SPDX-License-Identifier: MIT
#include "ui/desktop/list_selection.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>

#include <vector>

// An accessible object on the bus: the connection's name and its path, the
// (so) every AT-SPI call that gives an object answers with.
struct AtspiReference {
    QString service;
    QDBusObjectPath path;
};
Q_DECLARE_METATYPE(AtspiReference)

QDBusArgument& operator<<(QDBusArgument& argument, const AtspiReference& reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AtspiReference& reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

namespace dirvek::ui {
namespace {

    // Names Qt's bridge uses on the accessibility bus: its connection, and
    // the path below which it answers for every accessible object, each at
    // the path of its unique id.
    const QString kConnection = QStringLiteral("a11y");
    const QString kAccessibles = QStringLiteral("/org/a11y/atspi/accessible");
    const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
    const QString kSelection = QStringLiteral("org.a11y.atspi.Selection");
    const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

    const char* const kSelectionIntrospection = R"xml(  <interface name="org.a11y.atspi.Selection">
    <property access="read" type="i" name="NSelectedChildren"/>
    <method name="GetSelectedChild">
      <arg direction="in" type="i" name="selectedChildIndex"/>
      <arg direction="out" type="(so)"/>
    </method>
    <method name="SelectChild">
      <arg direction="in" type="i" name="childIndex"/>
      <arg direction="out" type="b"/>
    </method>
    <method name="DeselectSelectedChild">
      <arg direction="in" type="i" name="selectedChildIndex"/>
      <arg direction="out" type="b"/>
    </method>
    <method name="IsChildSelected">
      <arg direction="in" type="i" name="childIndex"/>
      <arg direction="out" type="b"/>
    </method>
    <method name="SelectAll">
      <arg direction="out" type="b"/>
    </method>
    <method name="ClearSelection">
      <arg direction="out" type="b"/>
    </method>
    <method name="DeselectChild">
      <arg direction="in" type="i" name="childIndex"/>
      <arg direction="out" type="b"/>
    </method>
  </interface>
)xml";

    std::vector<QPointer<QAbstractItemView>>& offeredViews()
    {
        static std::vector<QPointer<QAbstractItemView>> views;
        return views;
    }

    // Stands in front of Qt's bridge at its path: the calls of Selection on
    // an offered view, and the list of interfaces of such a view, are
    // answered here; everything else goes on to Qt as it came.
    class SelectionBridge final : public QDBusVirtualObject {
    public:
        explicit SelectionBridge(QDBusVirtualObject* qt)
            : QDBusVirtualObject(qt)
            , m_qt(qt)
        {
        }

        QString introspect(const QString& path) const override
        {
            QString text = m_qt ? m_qt->introspect(path) : QString();
            if (offeredAt(path) && !text.contains(kSelection))
                text += QLatin1String(kSelectionIntrospection);
            return text;
        }

        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
        {
            if (!m_qt)
                return false;
            if (m_askingQt)
                return m_qt->handleMessage(message, connection);
            QAccessibleInterface* list = offeredAt(message.path());
            if (!list)
                return m_qt->handleMessage(message, connection);
            const bool properties = message.interface() == kProperties;
            const QString interface = properties ? message.arguments().value(0).toString()
                                                 : message.interface();
            if (interface == kAccessible && message.member() == QLatin1String("GetInterfaces")) {
                QStringList interfaces = qtInterfaces(message, connection);
                if (!interfaces.contains(kSelection))
                    interfaces << kSelection;
                return connection.send(message.createReply(QVariant(interfaces)));
            }
            if (interface != kSelection || qtInterfaces(message, connection).contains(kSelection))
                return m_qt->handleMessage(message, connection);
            if (properties)
                return answerProperty(message, connection, list);
            return answerSelection(message, connection, list);
        }

    private:
        // The offered view's accessible at path; nullptr for any other path.
        static QAccessibleInterface* offeredAt(const QString& path)
        {
            if (!path.startsWith(kAccessibles + QLatin1Char('/')))
                return nullptr;
            bool number = false;
            const QAccessible::Id id = path.mid(kAccessibles.size() + 1).toUInt(&number);
            QAccessibleInterface* accessible = number ? QAccessible::accessibleInterface(id) : nullptr;
            if (!accessible || !accessible->isValid() || !accessible->tableInterface())
                return nullptr;
            for (const QPointer<QAbstractItemView>& view : offeredViews()) {
                if (view && accessible->object() == view)
                    return accessible;
            }
            return nullptr;
        }

        // The interfaces Qt gives the object at the message's path, asked of
        // Qt through the connection itself, which hands a call to its own
        // name straight back to this object: Qt answers, not a copy of its rules.
        QStringList qtInterfaces(const QDBusMessage& message, const QDBusConnection& connection)
        {
            const QDBusMessage call = QDBusMessage::createMethodCall(
                connection.baseService(), message.path(), kAccessible, QStringLiteral("GetInterfaces"));
            m_askingQt = true;
            const QDBusMessage reply = connection.call(call, QDBus::Block, 2000);
            m_askingQt = false;
            return reply.arguments().value(0).toStringList();
        }

        static bool answerProperty(
            const QDBusMessage& message, const QDBusConnection& connection, QAccessibleInterface* list)
        {
            const int count = accessible_selection::selectedCount(list);
            if (message.member() == QLatin1String("GetAll")) {
                const QVariantMap all { { QStringLiteral("NSelectedChildren"), count } };
                return connection.send(message.createReply(QVariant(all)));
            }
            if (message.member() == QLatin1String("Get")
                && message.arguments().value(1).toString() == QLatin1String("NSelectedChildren"))
                return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(count))));
            return connection.send(message.createErrorReply(
                QDBusError::InvalidArgs, QStringLiteral("Selection has no such property to read")));
        }

        static bool answerSelection(
            const QDBusMessage& message, const QDBusConnection& connection, QAccessibleInterface* list)
        {
            const QString& member = message.member();
            const int index = message.arguments().value(0).toInt();
            QVariant answer;
            if (member == QLatin1String("GetSelectedChild")) {
                QAccessibleInterface* child = accessible_selection::selected(list, index);
                const QString path = child
                    ? kAccessibles + QLatin1Char('/') + QString::number(QAccessible::uniqueId(child))
                    : QStringLiteral("/org/a11y/atspi/null");
                answer
                    = QVariant::fromValue(AtspiReference { connection.baseService(), QDBusObjectPath(path) });
            } else if (member == QLatin1String("SelectChild")) {
                answer = accessible_selection::select(list, index);
            } else if (member == QLatin1String("DeselectChild")) {
                answer = accessible_selection::deselect(list, index);
            } else if (member == QLatin1String("DeselectSelectedChild")) {
                QAccessibleInterface* child = accessible_selection::selected(list, index);
                answer = child && accessible_selection::deselect(list, list->indexOfChild(child));
            } else if (member == QLatin1String("IsChildSelected")) {
                answer = accessible_selection::isSelected(list, index);
            } else if (member == QLatin1String("SelectAll")) {
                answer = accessible_selection::selectAll(list);
            } else if (member == QLatin1String("ClearSelection")) {
                answer = accessible_selection::clear(list);
            } else {
                return connection.send(message.createErrorReply(
                    QDBusError::UnknownMethod, QStringLiteral("Selection has no method ") + member));
            }
            return connection.send(message.createReply(answer));
        }

        QPointer<QDBusVirtualObject> m_qt;
        bool m_askingQt = false;
    };

    // Puts the bridge in front of Qt's once Qt has put its own on the bus
    // (shortly after accessibility comes on, which may be long after the
    // start); true when done, or when there is nothing to wait for.
    bool standInFront()
    {
        QDBusConnection bus(kConnection);
        if (!bus.isConnected())
            return false;
        QObject* registered = bus.objectRegisteredAt(kAccessibles);
        if (dynamic_cast<SelectionBridge*>(registered))
            return true;
        auto* qt = qobject_cast<QDBusVirtualObject*>(registered);
        if (!qt)
            return false;
        qDBusRegisterMetaType<AtspiReference>();
        bus.unregisterObject(kAccessibles);
        auto* bridge = new SelectionBridge(qt);
        if (!bus.registerVirtualObject(kAccessibles, bridge, QDBusConnection::SubPath)) {
            delete bridge;
            bus.registerVirtualObject(kAccessibles, qt, QDBusConnection::SubPath);
        }
        return true;
    }

    // Tries now and again for a few seconds: Qt's bridge connects to the bus
    // on its own time.
    void standInFrontSoon(int triesLeft = 40)
    {
        QTimer::singleShot(triesLeft == 40 ? 0 : 250, qApp, [triesLeft] {
            if (!standInFront() && triesLeft > 1)
                standInFrontSoon(triesLeft - 1);
        });
    }

    class AccessibilityWatch final : public QAccessible::ActivationObserver {
    public:
        void accessibilityActiveChanged(bool active) override
        {
            if (active)
                standInFrontSoon();
        }
    };

} // namespace

void offerSelectionToScreenReaders(QAbstractItemView* view)
{
    std::vector<QPointer<QAbstractItemView>>& views = offeredViews();
    std::erase_if(views, [](const QPointer<QAbstractItemView>& gone) { return gone.isNull(); });
    views.emplace_back(view);
    // Watches for the whole run, from the first view offered.
    [[maybe_unused]] static AccessibilityWatch* const watch = [] {
        auto* made = new AccessibilityWatch;
        QAccessible::installActivationObserver(made);
        return made;
    }();
    if (QAccessible::isActive())
        standInFrontSoon();
}

} // namespace dirvek::ui
