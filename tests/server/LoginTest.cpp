// Logins checked against the station credentials of the main library.

#include "tests/server/ServerFixture.h"

namespace {

using LoginTest = ServerFixture;

// With no ADMIN_ID stored, any user name and password is accepted, whatever its first letter.
TEST_F(LoginTest, EveryLoginIsAcceptedWhileNoIdIsStored)
{
    QString error;
    for (const char* user : {"L", "Lsmith", "Ianyone", "X"})
        EXPECT_TRUE(login(QLatin1String(user), QStringLiteral("whatever"), &error)) << user;
}

TEST_F(LoginTest, StoredCredentialsApplyAfterUserLoginChanged)
{
    exec(QStringLiteral("UPDATE OPTIONS SET ADMIN_ID = 'smith', ADMIN_PASS = 's3cret'"));
    QString error;
    // The server still holds the logins it read first.
    EXPECT_TRUE(login(QStringLiteral("Lsmith"), QStringLiteral("wrong"), &error));
    // Only after UserLoginChanged are the stored credentials reread and applied.
    call("UserLoginChanged");
    // The first letter picks the kind of login. L-logins need the stored id and password, compared
    // case-sensitively. I-logins pass because no check-in id is stored. An empty name and an X
    // prefix are refused.
    const struct {
        const char* user;
        const char* password;
        bool accepted;
    } cases[] = {
        {"Lsmith", "s3cret", true},  {"Lsmith", "wrong", false}, {"Lsmith", "", false},
        {"LSMITH", "s3cret", false}, {"L", "", false},           {"Ismith", "x", true}, // no check-in/out id stored
        {"", "", false},             {"Xsmith", "s3cret", false},
    };
    for (const auto& c : cases) {
        error.clear();
        const bool accepted = login(QLatin1String(c.user), QLatin1String(c.password), &error) != nullptr;
        EXPECT_EQ(accepted, c.accepted) << c.user << "/" << c.password;
        // An accepted login leaves error empty, and every refusal fills it.
        EXPECT_EQ(error.isEmpty(), c.accepted) << c.user;
    }
}

TEST_F(LoginTest, CredentialsComeFromTheMainLibrary)
{
    addLibrary(QStringLiteral("lib2.fdb"), QStringLiteral("Branch"));
    // Credentials stored in a branch library and reread must not affect login.
    ASSERT_TRUE(call("SetLibraryDB", {QStringLiteral("lib2.fdb")}).value(1).toBool());
    exec(QStringLiteral("UPDATE OPTIONS SET ADMIN_ID = 'branch', ADMIN_PASS = 'b'"));
    call("UserLoginChanged");
    QString error;
    EXPECT_TRUE(login(QStringLiteral("Lnobody"), QString(), &error)); // the main library stores none
}

} // namespace
