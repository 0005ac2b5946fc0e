#include "core/accounts/AppPaths.h"
#include "core/accounts/Login.h"
#include "core/accounts/NewAccountSet.h"
#include "core/accounts/Registry.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "support/TestAccountSet.h"
#include "support/TestTools.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tl;

// The list of account sets and the new ones that join it.
class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void listsNewestFirstWithDotPathsExpanded();
    void missingOrBrokenRegistry();
    void missingFilesAreFoundAndForgotten();
    void createsFromTemplateAndRegisters();
    void refusalsLeaveNothingBehind();
    void existingAccountSetOnlyAfterConfirmation();
    void accountSetsOnServer();

private:
    static QList<RegistryEntry> registered() {
        Outcome outcome;
        return Registry().list(outcome);
    }
    static QStringList names(const QList<RegistryEntry>& list = registered()) {
        QStringList names;
        for (const RegistryEntry& e : list)
            names << e.name;
        return names;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_template;
};

void TestRegistry::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    AppPaths::setProgramFolder(m_dir->path());
    m_template = m_dir->path() + "/DB.lbk";
    QVERIFY(QFile::copy(qEnvironmentVariable("TL_TEMPLATE"), m_template));
}

void TestRegistry::listsNewestFirstWithDotPathsExpanded() {
    Registry registry;
    Outcome outcome;
    const int a = registry.add("甲公司", "/data/a.lbk", outcome);
    const int b = registry.add("乙公司", "./b.lbk", outcome);
    const int c = registry.add("O'Brien \"丙\"", ".\\sub\\c.lbk", outcome);
    QVERIFY(a > 0 && b > a && c > b);
    QVERIFY(outcome.isOk());

    const QList<RegistryEntry> list = registry.list(outcome);
    QVERIFY(outcome.isOk());
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].name, QString("O'Brien \"丙\""));
    QCOMPARE(list[0].path, m_dir->path() + "/sub/c.lbk");
    QCOMPARE(list[1].storedPath, QString("./b.lbk"));
    QCOMPARE(list[1].path, m_dir->path() + "/b.lbk");
    QCOMPARE(list[2].path, QString("/data/a.lbk"));
    // The registry dates each row itself.
    const QDate dated = QDate::fromString(list[2].date, Qt::ISODate);
    QVERIFY(qAbs(dated.daysTo(QDate::currentDate())) <= 1);

    // The same file registered twice is listed twice; forgetting touches one row.
    registry.add("甲公司", "/data/a.lbk", outcome);
    QVERIFY(registry.forget({b}).isOk());
    QCOMPARE(names(), (QStringList{"甲公司", "O'Brien \"丙\"", "甲公司"}));
}

void TestRegistry::missingOrBrokenRegistry() {
    Registry missing;
    Outcome outcome;
    QVERIFY(missing.list(outcome).isEmpty());
    QCOMPARE(outcome.message, QString("数据库打开错误！"));
    QVERIFY(!QFile::exists(missing.path())); // listing never creates it

    test::writeFile(missing.path(),
                    "not a registry at all, only some text long enough for a database header\n");
    Outcome listed, added, checked;
    QVERIFY(missing.list(listed).isEmpty());
    QCOMPARE(missing.add("甲", "/x.lbk", added), 0);
    QVERIFY(missing.missingFiles(checked).isEmpty());
    for (const Outcome& o : {listed, added, checked})
        QCOMPARE(o.message, QString("数据库打开错误！"));

    // An empty file gets its table back and works.
    test::writeFile(missing.path(), {});
    QVERIFY(missing.list(outcome).isEmpty());
    QVERIFY(outcome.isOk());
    QVERIFY(missing.add("甲", "/x.lbk", outcome) > 0);
    QCOMPARE(names(), QStringList{"甲"});
}

void TestRegistry::missingFilesAreFoundAndForgotten() {
    Registry registry;
    Outcome outcome;
    test::writeFile(m_dir->path() + "/here.lbk", {});
    registry.add("本地", "./here.lbk", outcome);
    registry.add("丢失一", "./gone.lbk", outcome);
    registry.add("丢失二", m_dir->path() + "/nowhere/x.lbk", outcome);
    registry.add("目录", m_dir->path(), outcome); // a folder is no data file

    // The "." path is the program folder's wherever the program was started from.
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    test::writeFile(elsewhere.path() + "/gone.lbk", {});
    const QList<RegistryEntry> missing = registry.missingFiles(outcome);
    QDir::setCurrent(previous);

    QVERIFY(outcome.isOk());
    QCOMPARE(names(missing), (QStringList{"丢失一", "丢失二", "目录"})); // registration order
    QCOMPARE(Registry::forgetQuestion("丢失一"),
             QString("套帐“丢失一”的数据文件不存在，是否删除此套账？"));
    QVERIFY(registry.forget({missing[0].id, missing[2].id}).isOk());
    QCOMPARE(names(), (QStringList{"丢失二", "本地"}));
}

void TestRegistry::createsFromTemplateAndRegisters() {
    const QString path = m_dir->path() + "/公司A.lbk";
    const auto made = NewAccountSet().create("  公司'A'  ", "  " + path + " ");
    QVERIFY(made.created && made.outcome.isOk() && made.notice.isEmpty());
    QVERIFY(Schema::isAccountSetFile(path));
    QCOMPARE(QFile(path).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());

    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    // "." is the program folder, as the login list reads it.
    QVERIFY(NewAccountSet().create("点", "./dot.lbk").created);
    QVERIFY(QFile::exists(m_dir->path() + "/dot.lbk"));
    QVERIFY(!QFile::exists(elsewhere.path() + "/dot.lbk"));
    // Any other relative path is kept in full.
    QVERIFY(NewAccountSet().create("相对", "rel.lbk").created);
    QDir::setCurrent(previous);
    QVERIFY(QFile::exists(elsewhere.path() + "/rel.lbk"));
    const auto list = registered(); // the newest first
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].storedPath, QDir(elsewhere.path()).absoluteFilePath("rel.lbk"));
    QCOMPARE(list[1].storedPath, QString("./dot.lbk"));
    QCOMPARE(list[2].name, QString("公司'A'"));
    QCOMPARE(list[2].storedPath, path);
}

void TestRegistry::refusalsLeaveNothingBehind() {
    const QString notASet = "该文件已经存在，而且不是套账，无法设为套账！";
    const QString text = test::writeFile(
        m_dir->path() + "/readme.txt",
        "some notes that must survive, long enough to look like a database header\n");
    Database::open(m_dir->path() + "/other.db", Database::OpenMode::CreateIfMissing)
        ->exec("CREATE TABLE Customer (CID INTEGER, RID INTEGER, Name TEXT)");
    const QString x = m_dir->path() + "/x.lbk";
    const struct {
        QString templ, name, path, notice, message;
    } cases[] = {
        {m_template, "", x, "", "套账名称或保存文件不完整，请填写完整！"},
        {m_template, "甲", "   ", "", "套账名称或保存文件不完整，请填写完整！"},
        {m_template, "甲\n乙", x, "", NewAccountSet::nameCharsMessage()},
        // A file that is no database says so first, as opening it would.
        {m_template, "甲", text, "数据库打开错误！", notASet},
        {m_template, "乙", m_dir->path() + "/other.db", "", notASet},
        {m_dir->path() + "/none/DB.lbk", "甲", x, "", "找不到套帐模板文件DB.lbk，无法建立新套帐！"},
        {m_template, "乙", m_dir->path() + "/no/such/b.lbk", "",
         "无法建立套帐文件“" + m_dir->path() +
             "/no/such/b.lbk”，请检查保存的目录是否存在并且可以写入。"},
    };
    for (const auto& c : cases) {
        const auto made = NewAccountSet(Registry(), c.templ).create(c.name, c.path);
        QVERIFY(!made.created && !made.needsConfirmation);
        QCOMPARE(made.notice, c.notice);
        QCOMPARE(made.outcome.message, c.message);
    }
    QVERIFY(test::readFile(text).startsWith("some notes"));
    QVERIFY(!QFile::exists(x));
    QVERIFY(!QFile::exists(Registry().path()));

    // A registry that cannot be written leaves no orphan copy behind.
    test::writeFile(Registry().path(),
                    "this registry is broken and holds nothing but this line of text\n");
    const auto made = NewAccountSet().create("丙", m_dir->path() + "/c.lbk");
    QVERIFY(!made.created);
    QCOMPARE(made.outcome.message, QString("数据库打开错误！"));
    QVERIFY(!QFile::exists(m_dir->path() + "/c.lbk"));
}

void TestRegistry::existingAccountSetOnlyAfterConfirmation() {
    const QString path = m_dir->path() + "/old.lbk";
    QFile::copy(m_template, path);
    Database::open(path)->exec("INSERT INTO Region (Region) VALUES ('保留的数据')");
    const auto asked = NewAccountSet().create("旧帐", path);
    QVERIFY(asked.needsConfirmation && !asked.created && asked.outcome.message.isEmpty());
    QVERIFY(!QFile::exists(Registry().path()));
    QVERIFY(NewAccountSet().create("旧帐", path, NewAccountSet::Existing::Use).created);
    QCOMPARE(Database::open(path)->value("SELECT Region FROM Region").toString(),
             QString("保留的数据"));
    QCOMPARE(registered().value(0).name, QString("旧帐"));
}

void TestRegistry::accountSetsOnServer() {
    const QString url = "postgresql://tl@127.0.0.1:1/shop";
    const struct {
        QString name, address, message;
    } refusals[] = {
        {"甲", "  ", "套账名称或服务器地址不完整，请填写完整！"},
        {"甲/乙", url, NewAccountSet::nameCharsMessage()},
        {"甲", "postgresql://tl:secret@127.0.0.1/shop",
         "服务器地址里不能写密码。密码请放在 ~/.pgpass 文件或 PGPASSWORD 环境变量里，"
         "或者在登录时输入。"},
        {"甲", "postgresql://127.0.0.1/shop",
         "服务器地址里缺少用户名，应写成 postgresql://用户名@服务器:端口/数据库名。"},
        {"甲", url,
         "无法连接数据库服务器 127.0.0.1:1 上的数据库 shop。请检查服务器是否开着、"
         "地址是否写对、网络是否通畅。"},
    };
    for (const auto& c : refusals) {
        for (const auto& made : {NewAccountSet().createOnServer(c.name, c.address),
                                 NewAccountSet().registerOnServer(c.name, c.address)}) {
            QVERIFY(!made.created && !made.serverPasswordNeeded);
            QCOMPARE(made.outcome.message, c.message);
        }
    }
    QVERIFY(!QFile::exists(Registry().path()));
    // Captions and printed pages name a file by its name, a server's set by its address.
    QCOMPARE(AppPaths::displayName(" " + url + " "), url);
    QCOMPARE(AppPaths::displayName(m_dir->path() + "/公司.A.lbk"), QString("公司.A"));
    if (!test::onServer())
        QSKIP("needs a database server (TL_TEST_PG)");

    // Made in an empty database, then logged in to by its address like a file.
    const QString address = test::freshServerSchema();
    QVERIFY(NewAccountSet().createOnServer(" 服务器帐 ", " " + address + " ").created);
    QCOMPARE(registered().value(0).storedPath, address);
    QVERIFY(Login::authenticate(address, "admin", "730281").login);
    QCOMPARE(NewAccountSet().createOnServer("再建", address).outcome.message,
             NewAccountSet::alreadyAccountSetMessage());
    QVERIFY(NewAccountSet().registerOnServer("登记", address).created);

    const QString empty = test::freshServerSchema(), other = test::freshServerSchema();
    Database::open(other)->exec("CREATE TABLE notes (line TEXT)");
    QCOMPARE(NewAccountSet().createOnServer("错", other).outcome.message,
             NewAccountSet::notEmptyMessage());
    for (const QString& wrong : {empty, other})
        QCOMPARE(NewAccountSet().registerOnServer("错", wrong).outcome.message,
                 NewAccountSet::noAccountSetMessage());
    QCOMPARE(Database::open(other)->tableNames(), QStringList{"notes"});
    QCOMPARE(names(), (QStringList{"登记", "服务器帐"}));
}

QTEST_GUILESS_MAIN(TestRegistry)
#include "TestRegistry.moc"
