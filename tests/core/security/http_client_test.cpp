/*
 * Checks that a failed HTTP request's error text leaves out the URL's user password and its query
 * value, for both a GET and a form POST.
 */
#include "core/security/http_client.h"
#include "local_http_server.h"

#include <gtest/gtest.h>

TEST(HttpClient, ErrorTextKeepsTheAddressSecretsOut)
{
    LocalHttpServer peer("nie", 403);
    QUrl url(peer.url(QStringLiteral("/api/send?klucz=tajny123")));
    url.setUserName(QStringLiteral("konto"));
    url.setPassword(QStringLiteral("haslo456"));
    // The peer answers 403, so each call must fail with that status and a nonempty error text.
    for (const HttpResult& r : {httpGet(url, 3000), httpPostForm(url, QUrlQuery(), 3000)}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, 403);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(r.error.contains(QStringLiteral("haslo456"))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QStringLiteral("tajny123"))) << r.error.toStdString();
    }
}
