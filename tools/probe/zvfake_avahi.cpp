// zvfake-avahi MODE: an mDNS daemon's D-Bus face for the probes, so that the
// program's own Avahi client library announces its services through the
// calls it makes on a real system, on a bus of the probe's own (the bus
// address is DBUS_SYSTEM_BUS_ADDRESS, as the client library reads it). It
// owns "org.freedesktop.Avahi", answers the server's questions (version,
// state, host and domain names) and keeps the entry groups the client makes.
// A committed group is established in MODE "ok"; in "taken" every name
// collides, as on a network where another computer holds it. Each service
// committed is written to standard output as "record: NAME TYPE PORT", after
// "ready" once the name is owned. It ends with its bus.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr const char* kServer = "org.freedesktop.Avahi.Server";
constexpr const char* kGroup = "org.freedesktop.Avahi.EntryGroup";
constexpr uint kApiVersion = 0x0201;  // what the 0.6 and later clients expect
constexpr int kServerRunning = 2;
enum GroupState { Uncommitted = 0, Registering = 1, Established = 2, Collision = 3 };

struct TService {
  QString Name, Type;
  uint Port = 0;
};

class TAvahi final : public QDBusVirtualObject {
 public:
  TAvahi(QDBusConnection Bus, bool Taken) : FBus(std::move(Bus)), FTaken(Taken) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& M, const QDBusConnection&) override {
    if (M.type() != QDBusMessage::MethodCallMessage) return false;
    const QString member = M.member();
    if (M.interface() == QLatin1String("org.freedesktop.DBus.Peer") && member == QLatin1String("Ping"))
      return Reply(M, {});
    if (M.path() == QLatin1String("/")) return Server(M, member);
    auto group = FGroups.find(M.path());
    if (group == FGroups.end()) return Fail(M, "org.freedesktop.Avahi.InvalidObjectError", "no such object");
    return Group(M, member, group->second);
  }

 private:
  struct TGroup {
    QString Client;  // the connection that made it, to which its signals go
    int State = Uncommitted;
    std::vector<TService> Services;
  };

  bool Server(const QDBusMessage& M, const QString& Member) {
    if (Member == QLatin1String("GetAPIVersion")) return Reply(M, {QVariant::fromValue(kApiVersion)});
    if (Member == QLatin1String("GetVersionString")) return Reply(M, {QStringLiteral("avahi 0.8")});
    if (Member == QLatin1String("GetState")) return Reply(M, {QVariant::fromValue(kServerRunning)});
    if (Member == QLatin1String("GetHostName")) return Reply(M, {QStringLiteral("probe-host")});
    if (Member == QLatin1String("GetHostNameFqdn")) return Reply(M, {QStringLiteral("probe-host.local")});
    if (Member == QLatin1String("GetDomainName")) return Reply(M, {QStringLiteral("local")});
    if (Member == QLatin1String("GetLocalServiceCookie")) return Reply(M, {QVariant::fromValue(uint(1))});
    if (Member == QLatin1String("EntryGroupNew")) {
      const QString path = QStringLiteral("/Client1/EntryGroup%1").arg(++FMade);
      FGroups[path] = {M.service()};
      return Reply(M, {QVariant::fromValue(QDBusObjectPath(path))});
    }
    return Unknown(M);
  }

  bool Group(const QDBusMessage& M, const QString& Member, TGroup& G) {
    if (Member == QLatin1String("GetState")) return Reply(M, {QVariant::fromValue(G.State)});
    if (Member == QLatin1String("IsEmpty")) return Reply(M, {G.Services.empty()});
    if (Member == QLatin1String("AddService")) {
      // iface, protocol, flags, name, type, domain, host, port, txt
      const QList<QVariant> a = M.arguments();
      if (a.size() < 8) return Fail(M, "org.freedesktop.Avahi.InvalidArgumentsError", "too few arguments");
      G.Services.push_back({a[3].toString(), a[4].toString(), a[7].toUInt()});
      return Reply(M, {});
    }
    if (Member == QLatin1String("Commit")) {
      Reply(M, {});
      const QString path = M.path();
      // The daemon probes the network before it answers.
      QTimer::singleShot(0, [this, path] { Settle(path); });
      return true;
    }
    if (Member == QLatin1String("Reset")) {
      G = {G.Client};
      return Reply(M, {});
    }
    if (Member == QLatin1String("Free")) {
      Reply(M, {});
      FGroups.erase(M.path());
      return true;
    }
    return Unknown(M);
  }

  void Settle(const QString& Path) {
    auto group = FGroups.find(Path);
    if (group == FGroups.end()) return;
    Signal(Path, group->second, Registering);
    if (!FTaken)
      for (const TService& s : group->second.Services)
        std::printf("record: %s %s %u\n", qPrintable(s.Name), qPrintable(s.Type), s.Port);
    std::fflush(stdout);
    Signal(Path, group->second, FTaken ? Collision : Established);
  }

  void Signal(const QString& Path, TGroup& G, int State) {
    G.State = State;
    // As the daemon does, to the group's client alone.
    QDBusMessage s =
        QDBusMessage::createTargetedSignal(G.Client, Path, QLatin1String(kGroup), QStringLiteral("StateChanged"));
    s << State << QString();
    FBus.send(s);
  }

  bool Reply(const QDBusMessage& M, const QList<QVariant>& Values) {
    FBus.send(M.createReply(Values));
    return true;
  }
  bool Fail(const QDBusMessage& M, const char* Name, const char* Text) {
    FBus.send(M.createErrorReply(QLatin1String(Name), QLatin1String(Text)));
    return true;
  }
  bool Unknown(const QDBusMessage& M) {
    std::fprintf(stderr, "zvfake-avahi: unknown call %s.%s\n", qPrintable(M.interface()), qPrintable(M.member()));
    return Fail(M, "org.freedesktop.DBus.Error.UnknownMethod", "not known here");
  }

  QDBusConnection FBus;
  bool FTaken;
  int FMade = 0;
  std::map<QString, TGroup> FGroups;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  if (argc != 2 || (std::strcmp(argv[1], "ok") != 0 && std::strcmp(argv[1], "taken") != 0) || !address) {
    std::fprintf(stderr, "usage: DBUS_SYSTEM_BUS_ADDRESS=ADDRESS zvfake-avahi ok|taken\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("avahi"));
  if (!bus.isConnected()) {
    std::fprintf(stderr, "zvfake-avahi: cannot reach the bus at %s\n", address);
    return 1;
  }
  TAvahi avahi(bus, std::strcmp(argv[1], "taken") == 0);
  if (!bus.registerVirtualObject(QStringLiteral("/"), &avahi, QDBusConnection::SubPath) ||
      !bus.registerService(QStringLiteral("org.freedesktop.Avahi"))) {
    std::fprintf(stderr, "zvfake-avahi: cannot take the daemon's name\n");
    return 1;
  }
  // The bus going away (the probe ended) ends the daemon.
  bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
              QStringLiteral("Disconnected"), &app, SLOT(quit()));
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
