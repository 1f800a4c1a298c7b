/*
 * Runs WebRequest against a real HTTP server inside the test process and checks what each side
 * saw. A request is handed to the web worker, and its result comes back to the test through a
 * callback in a later frame, so the tests must keep running frames while they wait. Server
 * handlers run on other threads and share their records with the test under one mutex. A request
 * lives only as long as its handle, so tests keep the WebRequest object until the result is in.
 * The worker has to shut down before a server does, because it keeps connections open.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestWorker.h"
#include "engine/render/Picture.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempDir.h"

namespace {

using engine::WebHeaders;
using engine::WebRequest;
using engine::WebResult;

// What the server saw of one request.
struct SeenRequest {
    std::string method;
    std::string path;
    // Names compare without regard to case, as HTTP requires, and a header sent twice is kept
    // twice, so count() shows duplicates.
    std::multimap<std::string, std::string, httplib::detail::ci> headers;
};

// A real HTTP server on 127.0.0.1 that counts and records every request it receives. "/hang" answers
// only once the test releases it (or after 10 s), like a server that does not answer.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::string picturePng) : picturePng_(std::move(picturePng)) {
        // This runs before any route is chosen, so requests to unknown paths are counted too.
        // Returning Unhandled passes the request on to its route. Any other answer would end it
        // here.
        server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(mutex_);
            seen_.push_back({request.method, request.path, request.headers});
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_.Get("/echo", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello", "text/plain");
        });
        auto store = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                uploaded_ = request.body;  // the body is read after the pre-routing handler
            }
            response.set_content("stored " + std::to_string(request.body.size()), "text/plain");
        };
        server_.Put("/upload", store);
        server_.Post("/upload", store);
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            // The error status carries a body, which lets a test check that the body still reaches
            // the caller.
            response.status = 404;
            response.set_content("{\"error\":\"NotFound\"}", "application/json");
        });
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            // Waiting gives up the mutex, so other requests can still be recorded while several
            // hang. The predicate covers spurious wake-ups and a release that came before the
            // wait. Since release_ is never reset, later requests to this path are answered at
            // once.
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            response.set_content("late", "text/plain");
        });
        // "/redirect?to=ADDRESS&code=CODE", for GET and PUT.
        auto redirect = [](const httplib::Request& request, httplib::Response& response) {
            response.set_redirect(request.get_param_value("to"), std::stoi(request.get_param_value("code")));
        };
        server_.Get("/redirect", redirect);
        server_.Put("/redirect", redirect);
        server_.Get("/loop",
                    [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/hostname");
        });
        server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "application/octet-stream");
        });
        // The same without a Content-Length: the size is only known while it arrives.
        server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            // The provider runs after this handler has returned, so it takes its own copy of the
            // size and no reference to it.
            const size_t size = std::stoul(request.matches[1]);
            response.set_chunked_content_provider(
                "application/octet-stream", [size](size_t offset, httplib::DataSink& sink) {
                    // The offset counts the bytes already sent. For 5000 bytes there are 19 pieces
                    // of 256 and a last one of 136, and then done() ends the stream.
                    if (offset >= size) {
                        sink.done();
                        return true;
                    }
                    const std::string piece(std::min<size_t>(256, size - offset), 'x');
                    return sink.write(piece.data(), piece.size());
                });
        });
        server_.Get("/picture.png", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(picturePng_, "image/png");
        });
        server_.Get("/thumbnail.jpg", [](const httplib::Request&, httplib::Response& response) {
            std::ifstream in(KORVANE_FIXTURES_DIR "/thumbnail_8x4_green.jpg", std::ios::binary);
            response.set_content(std::string(std::istreambuf_iterator<char>(in), {}), "image/jpeg");
        });
        // Every route is registered before the server starts, so no request can meet a half-built
        // table. The port is known only now, and Url() depends on it.
        port_ = korvane::test::StartOnLoopback(server_, thread_);
    }

    // The order matters: hanging handlers are released first, because otherwise the server thread
    // could wait up to ten seconds for them. Only after stop() can the thread be joined, and it
    // must be joined before the members it uses are destroyed.
    ~LoopbackHttpServer() {
        Release();
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requestCount() {
        std::lock_guard lock(mutex_);
        return int(seen_.size());
    }
    // Returns a copy, since the list may grow on a server thread as soon as the lock is gone. An
    // index past the end throws.
    SeenRequest Seen(int index) {
        std::lock_guard lock(mutex_);
        return seen_.at(size_t(index));
    }
    std::string uploaded() {
        std::lock_guard lock(mutex_);
        return uploaded_;
    }
    // The flag is set under the mutex, so a handler cannot miss the notification between testing
    // the flag and going to sleep.
    void Release() {
        std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }

private:
    std::string picturePng_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards release_, seen_ and uploaded_, which both the test and the server threads use. The
    // picture needs no lock because nothing changes it once the server runs.
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::vector<SeenRequest> seen_;
    std::string uploaded_;
};

// A 7 x 5 PNG: the top row red, everything else blue.
std::string MakePicturePng(const korvane::test::TempDir& dir) {
    engine::Picture picture;
    picture.width = 7;
    picture.height = 5;
    // The loop below never writes green, so it relies on the zeros that resize() fills in.
    picture.rgba.resize(7 * 5 * 4);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // Pixels are stored row by row from the top with four bytes each, so (x, y) starts at
            // (y * 7 + x) * 4.
            uint8_t* p = &picture.rgba[size_t(y * 7 + x) * 4];
            p[0] = y == 0 ? 255 : 0;
            p[2] = y == 0 ? 0 : 255;
            p[3] = 255;
        }
    const std::string path = (dir.path() / "picture.png").string();
    // An ASSERT macro returns without a value and would not compile in a function that returns a
    // string, so this is an EXPECT.
    EXPECT_TRUE(picture.SavePng(path));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Destroys its object in the first Update after the web thread has finished every transfer, which
// is before that frame's callback step.
struct DestroyWhenTransfersEnd : engine::Behaviour {
    void Update() override {
        // The first Update that sees no active transfer destroys the object, so the request must
        // be started before any frame runs.
        if (engine::WebRequestWorker::I().activeCount() == 0) engine::Object::Destroy(gameObject());
    }
};

struct WebRequestTest : ::testing::Test {
    // Closes the web thread's kept-alive connections, which the server would otherwise wait out.
    ~WebRequestTest() override { engine::WebRequestWorker::I().Shutdown(); }

    // The server's initializer uses the directory, so `files` has to be declared before `server`.
    // The destructor body above runs before any member is destroyed, so the worker is down by the
    // time the server stops.
    korvane::test::HeadlessApp app;
    korvane::test::TempDir files;
    LoopbackHttpServer server{MakePicturePng(files)};

    // The headless frame loop never waits for the network, so each frame the test gives the
    // worker a millisecond of real time; 5,000 frames are several seconds.
    bool RunFramesUntil(const std::function<bool()>& done, int maxFrames = 5000) {
        return app.RunUntilWithPauses(done, maxFrames, std::chrono::milliseconds(1));
    }
    // Frames for about `ms` of real time, for checks that something does not happen.
    void RunFramesFor(int ms) {
        // The limit is real time and not a frame count, because the network does not follow the
        // headless clock.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            app.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    WebResult GetAndWait(const std::string& url, std::optional<double> timeout = std::nullopt) {
        // The callback writes to this local through a reference. The handle is declared after it
        // and so is destroyed first, which cancels a request that never finished before the
        // variable goes away.
        std::optional<WebResult> got;
        WebRequest request = WebRequest::Get(url, {}, timeout, [&](const WebResult& r) { got = r; });
        EXPECT_TRUE(RunFramesUntil([&] { return got.has_value(); })) << url;
        // If no result came, the check above has already failed, and an empty result lets the
        // caller carry on without reading an empty optional.
        return got.value_or(WebResult{});
    }
};

TEST_F(WebRequestTest, GetAndPutSendTheirHeadersAndBodyAndDeliverTheAnswerInALaterFrame) {
    std::optional<WebResult> got, put;
    WebRequest get = WebRequest::Get(server.Url("/echo"), {{"X-Entity-Token", "abc123"}, {"Accept", "text/plain"}},
                                     15.0, [&](const WebResult& r) { got = r; });
    const std::string sheet = "1,1000,0,0,0,0,  5,2000,3,2,0,0,";
    WebRequest upload =
        WebRequest::Put(server.Url("/upload"), sheet,
                        {{"Content-Type", "text/plain"}, {"comp", "blob"}, {"x-ms-blob-type", "blockblob"}}, 15.0,
                        [&](const WebResult& r) { put = r; });
    EXPECT_FALSE(got || put) << "results never arrive inside the call that starts the request";
    // This must be an ASSERT, since the lines below dereference both results.
    ASSERT_TRUE(RunFramesUntil([&] { return got && put; }));

    EXPECT_TRUE(got->succeeded()) << got->error.value_or("");
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello");
    EXPECT_TRUE(put->succeeded()) << put->error.value_or("");
    EXPECT_EQ(put->body, "stored " + std::to_string(sheet.size()));
    EXPECT_TRUE(get.isDone());
    ASSERT_NE(get.result(), nullptr);
    EXPECT_EQ(get.result()->body, "hello");

    ASSERT_EQ(server.requestCount(), 2);
    // The two transfers run side by side and may reach the server in either order, so each record
    // is told apart by its method.
    for (int i = 0; i < 2; ++i) {
        const SeenRequest seen = server.Seen(i);
        if (seen.method == "GET") {
            EXPECT_EQ(seen.path, "/echo");
            EXPECT_EQ(seen.headers.find("X-Entity-Token")->second, "abc123");
            EXPECT_EQ(seen.headers.find("Accept")->second, "text/plain");
        } else {
            EXPECT_EQ(seen.method, "PUT");
            EXPECT_EQ(server.uploaded(), sheet);
            EXPECT_EQ(seen.headers.find("Content-Type")->second, "text/plain");
            EXPECT_EQ(seen.headers.find("comp")->second, "blob");
            EXPECT_EQ(seen.headers.find("x-ms-blob-type")->second, "blockblob");
            EXPECT_EQ(seen.headers.count("Expect"), 0u) << "a PUT does not wait for 100 Continue";
        }
    }
    EXPECT_EQ(WebRequest::pendingCount(), 0);
}

TEST_F(WebRequestTest, APostSendsItsBodyAndHeadersWithoutWaitingForContinue) {
    // Larger than curl's threshold for "Expect: 100-continue".
    const std::string body = "{\"Id\":\"" + std::string(2 << 20, 'x') + "\"}";
    std::optional<WebResult> posted;
    WebRequest post = WebRequest::Post(server.Url("/upload"), body, {{"Content-Type", "application/json"}}, 15.0,
                                       [&](const WebResult& r) { posted = r; });
    ASSERT_TRUE(RunFramesUntil([&] { return posted.has_value(); }));
    EXPECT_TRUE(posted->succeeded()) << posted->error.value_or("");
    // The body is 2 << 20 = 2097152 letters plus 9 characters of JSON around them, so the server
    // reports 2097161 bytes.
    EXPECT_EQ(posted->body, "stored " + std::to_string(body.size()));
    EXPECT_EQ(server.uploaded(), body);
    const SeenRequest seen = server.Seen(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(seen.headers.count("Expect"), 0u);
}

TEST_F(WebRequestTest, FailuresCarryAReadableErrorText) {
    struct Case {
        std::string url;
        std::optional<double> timeout;
        long status;
        std::string errorPart;
        std::string body;
    };
    // A status of 0 means no HTTP answer was accepted, as with a refused address, a failed
    // connection or a timeout. An HTTP error keeps its status and its body, and the endless
    // redirect reports the 302 it stopped at.
    const Case cases[] = {
        {server.Url("/missing"), 15.0, 404, "HTTP 404 Not Found", "{\"error\":\"NotFound\"}"},
        {"http://127.0.0.1:" + std::to_string(korvane::test::ClosedLoopbackPort()) + "/echo", 15.0, 0,
         "Couldn't connect to server", ""},
        {server.Url("/hang"), 0.3, 0, "timed out", ""},
        {server.Url("/loop"), 15.0, 302, "more than 5 redirects", ""},
        // A redirect may not lead out of the web.
        {server.Url("/to-file"), 15.0, 0, "file", ""},
        {"file:///etc/hostname", 15.0, 0, "only http:// and https:// addresses can be requested", ""},
        {"ftp://127.0.0.1/x", 15.0, 0, "only http:// and https:// addresses can be requested", ""},
        {server.Url("/echo?q=a b"), 15.0, 0, "the address holds a space", ""},
    };
    for (const Case& c : cases) {
        const WebResult result = GetAndWait(c.url, c.timeout);
        EXPECT_FALSE(result.succeeded()) << c.url;
        EXPECT_EQ(result.status, c.status) << c.url;
        // Only a part of the text is compared, so the wording around it may change. A missing
        // error becomes an empty string, in which no part is found, so the check fails as it
        // should.
        EXPECT_NE(result.error.value_or("").find(c.errorPart), std::string::npos)
            << c.url << ": " << result.error.value_or("(no error)");
        EXPECT_EQ(result.body, c.body) << c.url;
    }
}

TEST_F(WebRequestTest, RedirectsAreFollowedAndTheCallersHeadersStayWithTheirOrigin) {
    LoopbackHttpServer elsewhere("");  // another port: another origin
    auto redirect = [&](const std::string& to, int code) {
        // The target is encoded because it may hold its own ? and &. Unencoded, the nested
        // redirect in the third case would spill its parameters into the outer address.
        return server.Url("/redirect?to=" + httplib::detail::encode_query_param(to) + "&code=" + std::to_string(code));
    };
    struct Case {
        bool put;
        std::string url;
        std::string body;         // of the result
        std::string finalMethod;  // as the last server saw it
        bool ticketArrives;       // the caller's header at the final address
        LoopbackHttpServer* finalServer;
    };
    // A 303 turns the PUT into a GET without a body, while 307 and 308 repeat the method and the
    // body, hence "stored 5" for the five letters of "sheet". The header arrives only when every
    // hop stayed on the first origin, and another port already counts as another origin.
    const Case cases[] = {
        {false, redirect(server.Url("/echo"), 302), "hello", "GET", true, &server},
        {false, redirect(elsewhere.Url("/echo"), 302), "hello", "GET", false, &elsewhere},
        // Away and back again: once the headers have been left behind they stay behind.
        {false,
         redirect(elsewhere.Url("/redirect?code=301&to=" + httplib::detail::encode_query_param(server.Url("/echo"))),
                  302),
         "hello", "GET", false, &server},
        {true, redirect(server.Url("/echo"), 303), "hello", "GET", true, &server},
        {true, redirect(server.Url("/upload"), 307), "stored 5", "PUT", true, &server},
        {true, redirect(elsewhere.Url("/upload"), 308), "stored 5", "PUT", false, &elsewhere},
    };
    for (const Case& c : cases) {
        // The servers are shared by all the cases, so the count taken here shows later that this
        // case really reached its final server.
        const int before = c.finalServer->requestCount();
        std::optional<WebResult> got;
        engine::WebRequestSpec spec;
        spec.method = c.put ? engine::WebMethod::Put : engine::WebMethod::Get;
        spec.url = c.url;
        spec.body = "sheet";
        spec.headers = {{"X-Authorization", "ticket"}};
        WebRequest request = WebRequest::Send(spec, [&](const WebResult& r) { got = r; });
        ASSERT_TRUE(RunFramesUntil([&] { return got.has_value(); })) << c.url;
        EXPECT_TRUE(got->succeeded()) << c.url << ": " << got->error.value_or("");
        EXPECT_EQ(got->status, 200) << c.url;
        EXPECT_EQ(got->body, c.body) << c.url;
        ASSERT_GT(c.finalServer->requestCount(), before) << c.url;
        // The result has arrived and no other request is running, so the newest record is the last
        // hop of this case.
        const SeenRequest last = c.finalServer->Seen(c.finalServer->requestCount() - 1);
        EXPECT_EQ(last.method, c.finalMethod) << c.url;
        EXPECT_EQ(last.headers.count("X-Authorization"), c.ticketArrives ? 1u : 0u) << c.url;
    }
    EXPECT_EQ(elsewhere.Seen(0).headers.count("X-Authorization"), 0u);
    // The fixture's own shutdown would come too late: `elsewhere` is a local and is destroyed at
    // the end of this test body, before the fixture's destructor runs.
    engine::WebRequestWorker::I().Shutdown();  // its kept-alive connections would hold `elsewhere` up
}

TEST_F(WebRequestTest, EightRequestsRunAtOnceToOneOriginAndTheOthersWaitTheirTurn) {
    int delivered = 0;
    // Holds the handles until the end, since dropping one would cancel its request.
    std::vector<WebRequest> requests;
    for (int i = 0; i < 11; ++i)
        requests.push_back(WebRequest::Get(server.Url("/hang"), {}, 15.0, [&](const WebResult& r) {
            EXPECT_EQ(r.body, "late");
            ++delivered;
        }));
    ASSERT_TRUE(RunFramesUntil([&] { return server.requestCount() == 8; }));
    // Eight requests have arrived by now. The extra time gives a ninth the chance to show up,
    // which the next line rules out.
    RunFramesFor(100);
    EXPECT_EQ(server.requestCount(), 8);
    // From here on the path answers at once, so the three waiting requests finish as soon as they
    // get their turn.
    server.Release();
    ASSERT_TRUE(RunFramesUntil([&] { return delivered == 11; }));
    EXPECT_EQ(server.requestCount(), 11);
}

TEST_F(WebRequestTest, APictureIsDecodedIntoATexture) {
    std::optional<WebResult> picture, jpeg, notPicture, missing;
    WebRequest d = WebRequest::GetTexture(server.Url("/thumbnail.jpg"), [&](const WebResult& r) { jpeg = r; });
    WebRequest a = WebRequest::GetTexture(server.Url("/picture.png"), [&](const WebResult& r) { picture = r; });
    WebRequest b = WebRequest::GetTexture(server.Url("/echo"), [&](const WebResult& r) { notPicture = r; });
    WebRequest c = WebRequest::GetTexture(server.Url("/missing"), [&](const WebResult& r) { missing = r; });
    ASSERT_TRUE(RunFramesUntil([&] { return picture && jpeg && notPicture && missing; }));

    ASSERT_TRUE(picture->succeeded()) << picture->error.value_or("");
    ASSERT_TRUE(picture->texture);
    EXPECT_EQ(picture->texture->width(), 7);
    EXPECT_EQ(picture->texture->height(), 5);
    auto pixel = [&](int x, int y) {
        // Each pixel takes four bytes in RGBA order, in rows of 7.
        const auto px = picture->texture->pixels().subspan(size_t(y * 7 + x) * 4, 4);
        return std::vector<int>(px.begin(), px.end());
    };
    EXPECT_EQ(pixel(3, 0), (std::vector<int>{255, 0, 0, 255})) << "rows run from the top";
    EXPECT_EQ(pixel(6, 4), (std::vector<int>{0, 0, 255, 255}));

    ASSERT_TRUE(jpeg->texture) << jpeg->error.value_or("");
    EXPECT_EQ(jpeg->texture->width(), 8);
    EXPECT_EQ(jpeg->texture->height(), 4);
    // This is the last pixel, at (7, 3), which starts at byte 124. JPEG is lossy, so the colours
    // are checked against limits. It stores no alpha, so the decoder has to supply 255.
    const auto green = jpeg->texture->pixels().subspan(size_t(3 * 8 + 7) * 4, 4);
    EXPECT_LT(green[0], 16);
    EXPECT_GT(green[1], 239);
    EXPECT_LT(green[2], 16);
    EXPECT_EQ(green[3], 255);

    // The server answered 200 here, so the failure comes from decoding alone. For the missing
    // picture below, the HTTP error is reported and not a decoding error.
    EXPECT_EQ(notPicture->error.value_or(""), "the picture cannot be decoded");
    EXPECT_FALSE(notPicture->texture);
    EXPECT_EQ(missing->error.value_or(""), "HTTP 404 Not Found");
    EXPECT_FALSE(missing->texture);
    EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(WebRequestTest, AHeaderThatCouldAddLinesIsRefusedBeforeAnythingIsSent) {
    // Line breaks are refused in names as well as in values, alone or paired, and so are a space
    // in a name, an empty name and a zero byte. The last entry gives its length explicitly, since
    // the text would otherwise end at that zero byte. It also shows that one bad header refuses
    // the whole request, even next to a good one.
    const WebHeaders refused[] = {
        {{"X-Token", "abc\r\nX-Admin: 1"}},
        {{"X-Token", "abc\nX-Admin: 1"}},
        {{"X-Token", "abc\r"}},
        {{"X-Token\r\nX-Admin", "1"}},
        {{"X-Admin: 1\r\nX-Token", "abc"}},
        {{"X Token", "abc"}},
        {{"", "abc"}},
        {{"Accept", "*/*"}, {"X-Token", std::string("ab\0c", 4)}},
    };
    int failed = 0;
    std::vector<WebRequest> requests;
    for (const WebHeaders& headers : refused) {
        requests.push_back(WebRequest::Get(server.Url("/echo"), headers, 15.0, [&](const WebResult& r) {
            EXPECT_FALSE(r.succeeded());
            EXPECT_EQ(r.status, 0);
            ++failed;
        }));
        requests.push_back(WebRequest::Put(server.Url("/upload"), "body", headers, 15.0, [&](const WebResult& r) {
            EXPECT_FALSE(r.succeeded());
            ++failed;
        }));
    }
    EXPECT_EQ(failed, 0) << "even a refusal arrives in a frame's callback step";
    // One frame is enough without waiting in real time, because refused requests never go to the
    // network. Eight header sets with two requests each make 16 failures.
    app.RunFrames(1);
    EXPECT_EQ(failed, int(std::size(refused)) * 2);

    // The server is there and would have counted them: a clean request after them reaches it.
    const WebResult clean = GetAndWait(server.Url("/echo"));
    EXPECT_TRUE(clean.succeeded());
    // Only the last request was counted, so none of the 16 before it reached the server.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.Seen(0).headers.count("X-Admin"), 0u);
}

TEST_F(WebRequestTest, ABodyOverItsLimitFailsCleanly) {
    struct Case {
        std::string path;
        bool fits;
    };
    // The limit is inclusive: 1000 bytes fit and 1001 do not. The chunked answers announce no
    // size, so for them the limit has to be applied to the bytes as they come in.
    const Case cases[] = {
        {"/bytes/1000", true}, {"/bytes/1001", false}, {"/chunked/1000", true}, {"/chunked/5000", false}};
    for (const Case& c : cases) {
        std::optional<WebResult> got;
        engine::WebRequestSpec spec;
        spec.url = server.Url(c.path);
        spec.limits.maxBodyBytes = 1000;
        WebRequest request = WebRequest::Send(spec, [&](const WebResult& r) { got = r; });
        ASSERT_TRUE(RunFramesUntil([&] { return got.has_value(); })) << c.path;
        EXPECT_EQ(got->succeeded(), c.fits) << c.path << ": " << got->error.value_or("");
        if (c.fits) {
            EXPECT_EQ(got->body.size(), 1000u);
        } else {
            EXPECT_EQ(got->error.value_or(""), "the response is larger than the limit of 1000 bytes") << c.path;
            EXPECT_TRUE(got->body.empty()) << c.path << ": what arrived is dropped";
        }
    }
    // The default limit is far above a page or a thumbnail.
    EXPECT_TRUE(GetAndWait(server.Url("/bytes/2000000")).succeeded());
}

// Covers the three ways to cancel: calling Abort(), destroying the handle and destroying the owner
// object. In each case the callback must stay silent and the transfer itself must end.
TEST_F(WebRequestTest, ACancelledRequestCallsNothingAndLeavesTheWorker) {
    int called = 0;
    auto onDone = [&](const WebResult&) { ++called; };
    engine::GameObject* owner = engine::GameObject::Create("row");

    WebRequest aborted = WebRequest::Get(server.Url("/hang"), {}, 15.0, onDone);
    std::optional<WebRequest> dropped = WebRequest::Get(server.Url("/hang"), {}, 15.0, onDone);
    WebRequest owned = WebRequest::GetTexture(server.Url("/hang"), onDone, owner);
    // Waiting for all three to arrive makes sure that running transfers are cancelled, and not
    // requests still in the queue.
    ASSERT_TRUE(RunFramesUntil([&] { return server.requestCount() == 3; })) << "all three reach the server";

    aborted.Abort();
    dropped.reset();
    engine::Object::Destroy(owner);
    EXPECT_FALSE(aborted.isPending());
    ASSERT_TRUE(RunFramesUntil([] { return engine::WebRequestWorker::I().activeCount() == 0; }))
        << "the transfers are taken off the network, not only muted";
    // An aborted request stops being pending at once, as checked above. The owned one is checked
    // only now, after frames have run since its owner was destroyed.
    EXPECT_FALSE(owned.isPending());
    EXPECT_FALSE(owned.isDone());
    EXPECT_EQ(WebRequest::pendingCount(), 0);

    server.Release();
    // The server now answers the three hanging requests, and the 200 ms give any stray callback
    // the time to appear.
    RunFramesFor(200);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(aborted.result(), nullptr);

    // An owner destroyed in the Update of the frame whose callback step would deliver its result
    // (it has arrived) hears nothing either.
    engine::GameObject* late = engine::GameObject::Create("late");
    late->AddComponent<DestroyWhenTransfersEnd>();
    WebRequest afterwards = WebRequest::Get(server.Url("/echo"), {}, 15.0, onDone, late);
    // The reference turns false once the object is destroyed, so the loop can wait for that
    // without touching the raw pointer, which is dangling by then.
    engine::Ref<engine::GameObject> lateRef(late);
    ASSERT_TRUE(RunFramesUntil([&] { return !lateRef; }));
    RunFramesFor(50);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(afterwards.isDone());
    // Three hanging requests and one echo make four, which shows that the last request did reach
    // the server and that only its callback was withheld.
    EXPECT_EQ(server.requestCount(), 4);
}

}  // namespace
