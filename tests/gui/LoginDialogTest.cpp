// The window's database login on a real ODBC alias (the SQLite ODBC driver
// on a real file, private odbcinst.ini/odbc.ini): LOGIN=PROMPT shows the
// login dialog with the alias and a hidden password; Ok exports, Cancel ends
// the run quietly without a script.

#include "app/LoginDialog.h"
#include "app/TabscribeForm.h"
#include "components/FilenameEdit.h"
#include "tests/gui/GuiTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tabscribe;
using namespace tabscribe::test;

namespace {

// Runs the window's export through ODBC with an alias that asks for a login, once confirmed and
// once cancelled. TOdbcSource writes the private ODBC files and points the environment at them,
// then NewWindow installs the login prompt and picks the alias. Both tests set up their answer to
// the dialog before clicking Ok, and a TMessageBoxCatcher beside it proves that no error box came
// up. Where the driver library is absent from this path the tests are skipped.
const char* const kOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// A SQLite file reached through an ODBC data source whose alias asks for a login.
class TOdbcSource {
public:
    // ODBCSYSINI names the folder that holds odbcinst.ini, while ODBCINI names the odbc.ini file
    // itself. Both must be set before the driver manager first looks for a data source.
    TOdbcSource()
        : FAliases("TABSCRIBE_ALIASES", QByteArray::fromStdString((FDir / "aliases.ini").string()))
        , FSysIni("ODBCSYSINI", QByteArray::fromStdString(FDir.Path().string()))
        , FIni("ODBCINI", QByteArray::fromStdString((FDir / "odbc.ini").string()))
    {
        MakeSqliteDatabase(FDir / "shop.db",
                           "CREATE TABLE item (id INTEGER PRIMARY KEY, name VARCHAR(20));"
                           "INSERT INTO item VALUES (1, 'bolt');");
        // The names form a chain: alias SHOP has DSN=shop, section [shop] has Driver=SQLite3, and
        // section [SQLite3] gives the library. A name changed in one file must be changed in the
        // next.
        WriteFile(FDir / "odbcinst.ini", std::string("[SQLite3]\nDriver=") + kOdbcDriver + "\n");
        WriteFile(FDir / "odbc.ini", "[shop]\nDriver=SQLite3\nDatabase=" + (FDir / "shop.db").string() + "\n");
        WriteFile(FDir / "aliases.ini", "[SHOP]\nDRIVER=ODBC\nDSN=shop\nUSER=clerk\nLOGIN=PROMPT\n");
    }
    std::filesystem::path operator/(const std::string& name) const { return FDir / name; }

private:
    // FDir stays first, because the three settings below take their values from it.
    TempDir FDir;
    TEnvironmentSetting FAliases;
    TEnvironmentSetting FSysIni;
    TEnvironmentSetting FIni;
};

std::unique_ptr<TTabscribeForm> NewWindow()
{
    auto window = std::make_unique<TTabscribeForm>(BinDir().string() + "/");
    // The prompt must be installed before Ok is clicked, since the run asks for the login through
    // it.
    InstallWindowLoginPrompt(window.get());
    window->show();
    window->cbAlias->setCurrentIndex(window->cbAlias->findText("SHOP"));
    return window;
}

} // namespace

class LoginDialogTest : public QObject {
    Q_OBJECT

private slots:
    void OkWithTheLoginExports()
    {
        // This check stands before the source is built, so a skipped test changes no environment
        // variable.
        if (!std::filesystem::exists(kOdbcDriver))
            QSKIP("the SQLite ODBC driver (libsqliteodbc) is not installed");
        TOdbcSource source;
        auto window = NewWindow();
        window->edtScript->SetText(Q(source / "shop.sql"));
        QString shownAlias;
        // Normal is the wrong answer on purpose: only a dialog that hides its password field can
        // change it to Password.
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QString shownUser;
        TModalAnswer<TLoginDialog> answer([&](TLoginDialog& dialog) {
            // The match is exact and in capitals, so the data source name shop would not pass for
            // the alias.
            for (QLabel* label : dialog.findChildren<QLabel*>())
                if (label->text() == "SHOP")
                    shownAlias = label->text();
            echo = dialog.edtPassword->echoMode();
            shownUser = dialog.edtUser->text();
            dialog.edtPassword->setText("s3cret-login");
            dialog.accept();
        });
        TMessageBoxCatcher boxes;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);

        QCOMPARE(answer.Count(), 1);
        QCOMPARE(shownAlias, QString("SHOP"));
        QCOMPARE(shownUser, QString("clerk"));
        QCOMPARE(echo, QLineEdit::Password);
        QVERIFY(boxes.Boxes.empty());
        const std::string script = ReadFile(source / "shop.sql");
        QVERIFY(script.find("CREATE TABLE item") != std::string::npos);
        // The password typed into the dialog must not leak into the script.
        QVERIFY(script.find("s3cret-login") == std::string::npos);
    }

    void CancelEndsTheRunWithoutAScriptOrAnErrorBox()
    {
        if (!std::filesystem::exists(kOdbcDriver))
            QSKIP("the SQLite ODBC driver (libsqliteodbc) is not installed");
        TOdbcSource source;
        auto window = NewWindow();
        window->edtScript->SetText(Q(source / "cancelled.sql"));
        // Rejecting is what Cancel does to a dialog; the count below proves that the login was
        // really asked for.
        TModalAnswer<TLoginDialog> answer([](TLoginDialog& dialog) { dialog.reject(); });
        TMessageBoxCatcher boxes;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);

        QCOMPARE(answer.Count(), 1);
        QVERIFY(boxes.Boxes.empty());
        QVERIFY(!std::filesystem::exists(source / "cancelled.sql"));
        QVERIFY(window->btnOk->isEnabled());
    }
};

QTEST_MAIN(LoginDialogTest)
#include "LoginDialogTest.moc"
