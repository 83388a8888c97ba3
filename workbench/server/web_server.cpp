#include "server/web_server.h"

#include "io/file_io.h"
#include "model/units.h"
#include "svg/svg_inert.h"
#include "svg/svg_reader.h"
#include "svg/svg_source.h"
#include "svg/svg_writer.h"
#include "workbench.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace wb {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kLoopback = "127.0.0.1";
// A request waits this long for the host thread; a module call never takes so long, so a request
// that does is answered with 503 rather than left hanging.
constexpr auto kHostTimeout = std::chrono::seconds(60);
// The page a server starts with when it serves no file, in points.
constexpr double kBlankPageSize = 1000;
// Every answer: the page runs only its own script (no inline script, no handler attributes, no
// javascript: links) and loads nothing from elsewhere; drawings may carry inline styles and
// data: images, the page's selection icon is one.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "object-src 'none'; frame-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
// The drawing as a file to download holds whatever the user's file held: never run as a page of
// this origin, even when opened directly.
constexpr const char* kDownloadPolicy = "sandbox; default-src 'none'";

// ---- the host thread ---------------------------------------------------------------------------

struct Request {
    json event;
    std::shared_ptr<std::promise<json>> reply;
    bool fileText = false;  // the frame carries the drawing as it would be saved ("fileText")
};

// Every call into the workbench runs on this thread, one request at a time.
class HostThread {
public:
    void post(Request request) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(request));
        }
        ready_.notify_one();
    }
    // The next request; empty when the server stops.
    std::optional<Request> take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return std::nullopt;
        Request request = std::move(queue_.front());
        queue_.pop_front();
        return request;
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Request> queue_;
    bool stopping_ = false;
};

// ---- frames ------------------------------------------------------------------------------------

json ColorJson(const CWRGBColor& c) { return json::array({c.red >> 8, c.green >> 8, c.blue >> 8}); }

json PrimitiveJson(const Primitive& p) {
    json out = {{"resourceId", p.resourceId}, {"kind", p.kind == Primitive::Kind::Line ? "line"
                         : p.kind == Primitive::Kind::Polygon ? "polygon"
                         : p.kind == Primitive::Kind::Ellipse ? "ellipse"
                         : p.kind == Primitive::Kind::Rect    ? "rect"
                         : p.kind == Primitive::Kind::Text || p.kind == Primitive::Kind::TextAlt ? "text"
                         : p.kind == Primitive::Kind::Picture ? "picture"
                         : p.kind == Primitive::Kind::Clip    ? "clip"
                                                              : "color"}};
    json points = json::array();
    for (const CWViewPoint& v : p.points) points.push_back({v.x, v.y});
    out["points"] = points;
    out["rect"] = {p.rect.left, p.rect.top, p.rect.right, p.rect.bottom};
    out["text"] = p.text;
    out["color"] = ColorJson(p.color);
    out["colorCode"] = p.colorCode;
    return out;
}

json DialogJson(const DialogSession& dialog) {
    json items = json::array();
    for (const DialogItemState& item : dialog.items()) {
        items.push_back({{"id", item.id}, {"kind", item.kind}, {"text", item.text}, {"value", item.value},
                         {"checked", item.checked}, {"enabled", item.enabled}, {"group", item.group}});
    }
    json drawn = json::array();
    for (const Primitive& p : dialog.drawn()) drawn.push_back(PrimitiveJson(p));
    return {{"name", dialog.name()}, {"resourceId", dialog.resourceId()}, {"title", dialog.title()},
            {"items", items}, {"drawn", drawn}};
}

// A name for the downloaded drawing: the last part of what the page says its file was called,
// with nothing that could end the header's quoted string.
std::string DownloadName(const std::string& given) {
    std::string name = fs::path(given).filename().string();
    for (char& ch : name)
        if (static_cast<unsigned char>(ch) < ' ' || ch == '"' || ch == '\\' || ch == 0x7f) ch = '_';
    return name.empty() ? std::string("drawing.svg") : name;
}

// The id the page sees for art: its SVG id, or the one the writer gives new art.
std::string PageId(const Document& document, const Art& art) {
    return art.svgId.empty() ? freshSvgId(document, art) : art.svgId;
}

// ---- static files ------------------------------------------------------------------------------

struct StaticFile {
    std::string body;
    std::string type;
};

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page's files and the artwork, read once: requests name them by key, never by path.
std::map<std::string, StaticFile> LoadStaticFiles(const fs::path& webRoot, const fs::path& artwork) {
    std::map<std::string, StaticFile> files;
    files["/"] = {ReadWhole(webRoot / "index.html"), "text/html; charset=utf-8"};
    files["/app.js"] = {ReadWhole(webRoot / "app.js"), "text/javascript; charset=utf-8"};
    files["/style.css"] = {ReadWhole(webRoot / "style.css"), "text/css; charset=utf-8"};
    for (const char* folder : {"icons", "cursors", "pictures"}) {
        const fs::path dir = artwork / folder;
        if (!fs::is_directory(dir)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".svg") continue;
            files["/" + std::string(folder) + "/" + entry.path().filename().string()] = {ReadWhole(entry.path()),
                                                                                          "image/svg+xml"};
        }
    }
    return files;
}

}  // namespace

// ---- the server --------------------------------------------------------------------------------

struct WebServer::Impl {
    ServeSettings settings;
    HostThread host;
    std::thread hostThread;
    httplib::Server http;
    int port = 0;
    std::map<std::string, StaticFile> files;
    std::string bundle;  // the module's resource bundle (dialog templates) as JSON text
    std::vector<std::string> startWarnings;  // the reader's for the served file, set before serving

    // Host-thread state: touched only by the host thread.
    std::unique_ptr<Workbench> bench;
    std::shared_ptr<std::promise<json>> reply;  // where the frame of the current event goes
    DialogSession* dialog = nullptr;            // the modal dialog now open
    bool buttonDown = false;
    CWRealPoint pressedAt{};
    size_t urlsSent = 0;
    // The file Save writes: the served file until the page opens another drawing, which only
    // Save As can keep. onDisk is what it held when read or last saved.
    fs::path savePath;
    std::optional<FileContent> onDisk;
    std::string fileName = "drawing.svg";      // what Save As names the download
    std::vector<std::string> warnings;         // the reader's, for the drawing now open
    bool offerSaveAs = false;                  // the last Save failed: the page offers Save As
    bool wantFileText = false;                 // the request being answered asked for fileText
    std::string writtenSvg, shownSvg;          // the last drawing written, and it made inert
    std::string shownError;                    // why shownSvg is not the drawing, if it is not

    explicit Impl(ServeSettings s) : settings(std::move(s)) {}

    // Runs on the host thread until stop.
    void hostLoop() {
        while (std::optional<Request> request = host.take()) handle(std::move(*request));
    }

    void handle(Request request) {
        reply = request.reply;
        wantFileText = request.fileText;
        json frame;
        try {
            apply(request.event);
            frame = makeFrame();
        } catch (const std::exception& error) {
            frame = makeFrame();
            frame["error"] = error.what();
        }
        if (reply) reply->set_value(std::move(frame));
        reply.reset();
    }

    // A modal dialog is open: answer this event's request with it, then take the page's dialog
    // events until the dialog closes. The event that closes it gets the frame of the whole run.
    void driveDialog(DialogSession& session) {
        dialog = &session;
        if (reply) reply->set_value(makeFrame());
        reply.reset();
        while (!session.closed()) {
            std::optional<Request> request = host.take();
            if (!request) break;  // the server stops: the dialog is confirmed by the host
            const json& event = request->event;
            json frame;
            try {
                const std::string type = event.at("type").get<std::string>();
                if (type == "dialog") {
                    applyDialogStep(session, event);
                } else if (type != "state") {
                    throw Error("the dialog \"" + session.title() + "\" is open: answer it first");
                }
            } catch (const std::exception& error) {
                frame["error"] = error.what();
            }
            if (session.closed()) {
                reply = request->reply;  // gets the frame when the module's call returns
                break;
            }
            wantFileText = request->fileText;
            json state = makeFrame();
            if (frame.contains("error")) state["error"] = frame["error"];
            request->reply->set_value(std::move(state));
        }
        dialog = nullptr;
    }

    static void applyDialogStep(DialogSession& session, const json& event) {
        DialogStep step;
        const std::string kind = event.at("step").get<std::string>();
        step.kind = kind == "set" ? DialogStep::Kind::Set : kind == "check" ? DialogStep::Kind::Check
                    : kind == "press"                         ? DialogStep::Kind::Press
                                                              : throw Error("unknown dialog step \"" + kind + "\"");
        step.item = event.at("item").get<int32_t>();
        step.value = event.value("value", 0.0);
        session.apply(step);
    }

    void apply(const json& event) {
        const std::string type = event.at("type").get<std::string>();
        const auto point = [&] { return std::pair{event.at("x").get<float>(), event.at("y").get<float>()}; };
        const auto mods = [&] { return static_cast<uint16_t>(event.value("mods", 0)); };
        if (type == "state") return;
        if (type == "view") {
            View view;
            view.zoom = event.at("zoom").get<float>();
            view.width = event.at("width").get<int32_t>();
            view.height = event.at("height").get<int32_t>();
            const float left = event.at("left").get<float>();
            const float top = event.at("top").get<float>();
            view.bounds = {left, top, left + static_cast<float>(view.width) / view.zoom,
                           top - static_cast<float>(view.height) / view.zoom};
            bench->setView(view);
            return;
        }
        if (type == "tool") {
            bench->selectTool(event.at("title").get<std::string>());
            return;
        }
        if (type == "selectionTool") {
            bench->deselectTool();
            return;
        }
        if (type == "move" || type == "down" || type == "drag" || type == "up") {
            const auto [x, y] = point();
            if (type == "move") bench->trackCursor(x, y, mods());
            if (type == "down") {
                buttonDown = true;
                pressedAt = {x, y};
                bench->mouseDown(x, y, mods());
            }
            if (type == "drag") bench->mouseDrag(x, y, mods());
            if (type == "up") {
                buttonDown = false;
                bench->mouseUp(x, y, mods());
            }
            return;
        }
        if (type == "keys") {
            bench->setModifiers(mods());
            return;
        }
        if (type == "escape") {
            // A press in progress ends where it began, and the tool starts over.
            if (buttonDown) {
                buttonDown = false;
                bench->mouseUp(pressedAt.x, pressedAt.y, 0);
            }
            if (const ToolInfo* tool = bench->currentTool()) {
                const std::string title = tool->title;
                bench->deselectTool();
                bench->selectTool(title);
            }
            return;
        }
        if (type == "options") {
            bench->editOptions();
            return;
        }
        if (type == "menu") {
            bench->runMenu(event.at("name").get<std::string>());
            return;
        }
        if (type == "undo") {
            bench->undo();
            return;
        }
        if (type == "redo") {
            bench->redo();
            return;
        }
        if (type == "select") {
            std::vector<ArtId> chosen = event.value("add", false) ? bench->selection() : std::vector<ArtId>{};
            for (const json& id : event.at("ids")) {
                const std::string wanted = id.get<std::string>();
                for (const auto& [artId, art] : bench->document().art) {
                    if (PageId(bench->document(), art) != wanted) continue;
                    const auto at = std::find(chosen.begin(), chosen.end(), artId);
                    if (at == chosen.end()) {
                        chosen.push_back(artId);
                    } else if (event.value("toggle", false)) {
                        chosen.erase(at);
                    }
                }
            }
            bench->select(chosen);
            return;
        }
        if (type == "open") {
            const std::string name = event.value("name", "(opened file)");
            Document opened = ReadSvgText(event.at("svg").get<std::string>(), name);
            warnings = opened.source->warnings;
            bench->setDocument(std::move(opened));
            // The drawing comes from the user's computer, not from the served file.
            savePath.clear();
            onDisk.reset();
            fileName = DownloadName(name);
            return;
        }
        if (type == "save") {
            try {
                save();
            } catch (...) {
                offerSaveAs = true;
                throw;
            }
            return;
        }
        throw Error("unknown event \"" + type + "\"");
    }

    void save() {
        if (savePath.empty())
            throw Error(settings.document.empty()
                            ? "this page was not opened from a file: use Save As (download)"
                            : "this drawing was opened from this computer, not from " + settings.document.string() +
                                  ": Save would write over that file; use Save As (download)");
        const SvgPieces svg = WriteSvgPieces(bench->document());
        if (onDisk && HoldsOtherThan(savePath, *onDisk))
            throw Error(savePath.string() + " was changed by another program since it was loaded; Save would "
                        "overwrite those changes: use Save As (download) to keep this drawing");
        // Never waits long: a host thread stuck on a FIFO would leave every request unanswered.
        SaveFile(savePath, svg.pieces, SaveWait::Bounded);
        onDisk = ContentOf(svg.pieces);
    }

    json makeFrame() {
        json frame;
        const Document& document = bench->document();
        std::string written = WriteSvgText(document);
        if (written != writtenSvg) {
            shownError.clear();
            try {
                shownSvg = InertSvgText(written);
            } catch (const SvgError& error) {
                // Never seen with the writer's own output; an empty page is shown rather than a
                // drawing nothing was taken out of, and the reason goes to the message line.
                shownSvg = BlankSvgText(document.page.right - document.page.left, document.page.top - document.page.bottom);
                shownError = std::string("the drawing cannot be shown: ") + error.what();
            }
            writtenSvg = std::move(written);
        }
        frame["svg"] = shownSvg;
        if (!shownError.empty()) frame["error"] = shownError;
        if (wantFileText) frame["fileText"] = writtenSvg;
        frame["units"] = std::string(rulerUnitsName(document.rulerUnits));
        frame["page"] = {document.page.left, document.page.top, document.page.right, document.page.bottom};
        frame["cursor"] = bench->cursor();
        const ToolInfo* tool = bench->currentTool();
        frame["tool"] = tool != nullptr ? json(tool->title) : json(nullptr);
        const std::vector<std::string> undo = bench->undoTexts();
        const std::vector<std::string> redo = bench->redoTexts();
        frame["undo"] = undo.empty() ? json(nullptr) : json(undo.back());
        frame["redo"] = redo.empty() ? json(nullptr) : json(redo.back());
        json selection = json::array();
        for (ArtId id : bench->selection())
            if (const Art* art = findArt(document, id)) selection.push_back(PageId(document, *art));
        frame["selection"] = selection;
        json annotations = json::array();
        for (const AnnotationDrawing& drawing : bench->annotations()) {
            json primitives = json::array();
            for (const Primitive& p : drawing.primitives) primitives.push_back(PrimitiveJson(p));
            annotations.push_back({{"annotator", drawing.annotator}, {"primitives", primitives}});
        }
        frame["annotations"] = annotations;
        frame["dialog"] = dialog != nullptr ? DialogJson(*dialog) : json(nullptr);
        const std::vector<std::string>& urls = bench->openedUrls();
        json opened = json::array();
        for (; urlsSent < urls.size(); ++urlsSent) opened.push_back(urls[urlsSent]);
        frame["openedUrls"] = opened;
        json tools = json::array();
        for (const ToolInfo& info : bench->tools()) {
            tools.push_back({{"title", info.title}, {"tooltip", info.tooltip}, {"number", info.number},
                             {"toolsetLeader", info.toolsetLeader}, {"icon", info.iconBase + info.iconNumber}});
        }
        frame["tools"] = tools;
        json menus = json::array();
        for (const MenuItemInfo& item : bench->menuItems())
            menus.push_back({{"name", item.name}, {"text", item.text}, {"group", item.group}});
        frame["menuItems"] = menus;
        frame["canSave"] = !savePath.empty();
        frame["savePath"] = savePath.empty() ? json(nullptr) : json(savePath.string());
        frame["fileName"] = fileName;
        frame["warnings"] = warnings;
        if (offerSaveAs) frame["offerSaveAs"] = true;
        offerSaveAs = false;
        return frame;
    }

    // Posts an event to the host thread and waits for its frame.
    std::optional<json> call(json event, bool fileText = false) {
        auto promise = std::make_shared<std::promise<json>>();
        std::future<json> frame = promise->get_future();
        host.post({std::move(event), promise, fileText});
        if (frame.wait_for(kHostTimeout) != std::future_status::ready) return std::nullopt;
        return frame.get();
    }

    // Only requests addressed to this server by its loopback name: a page of another site that
    // got its name resolved to 127.0.0.1 sends its own host name and is refused.
    bool addressedToUs(const httplib::Request& request) const {
        const std::string hostHeader = request.get_header_value("Host");
        const std::string suffix = ":" + std::to_string(port);
        if (hostHeader != kLoopback + suffix && hostHeader != "localhost" + suffix) return false;
        // Events may come only from our own page.
        const std::string origin = request.get_header_value("Origin");
        return origin.empty() || origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix;
    }

    void routes() {
        // The library's default also lets another process bind the same port and take requests
        // meant for this page; only the address may be reused.
        http.set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
        });
        http.set_payload_max_length(kMaxRequestBytes);
        http.set_default_headers({{"Content-Security-Policy", kContentSecurityPolicy},
                                  {"X-Content-Type-Options", "nosniff"}});
        http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            if (addressedToUs(request)) return httplib::Server::HandlerResponse::Unhandled;
            response.status = 403;
            response.set_content("this server answers only its own page on " + std::string(kLoopback) + "\n",
                                 "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        });
        http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
            if (response.body.empty()) response.set_content(std::to_string(response.status) + "\n", "text/plain");
        });
        for (const auto& [key, file] : files) {
            const StaticFile* served = &file;
            http.Get(key, [served](const httplib::Request&, httplib::Response& response) {
                response.set_header("Cache-Control", "no-store");
                response.set_content(served->body, served->type.c_str());
            });
        }
        http.Get("/api/resources", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(bundle, "application/json");
        });
        http.Get("/api/document.svg", [this](const httplib::Request&, httplib::Response& response) {
            std::optional<json> frame = call({{"type", "state"}}, true);
            if (!frame) {
                response.status = 503;
                return;
            }
            response.set_header("Content-Disposition",
                                "attachment; filename=\"" + (*frame)["fileName"].get<std::string>() + "\"");
            response.set_header("Content-Security-Policy", kDownloadPolicy);
            response.set_content((*frame)["fileText"].get<std::string>(), "image/svg+xml");
        });
        http.Post("/api/event", [this](const httplib::Request& request, httplib::Response& response) {
            json event;
            try {
                event = json::parse(request.body);
                if (!event.is_object() || !event.contains("type") || !event["type"].is_string())
                    throw std::invalid_argument("an event is an object with a \"type\"");
            } catch (const std::exception& error) {
                response.status = 400;
                response.set_content(json{{"error", std::string("bad event: ") + error.what()}}.dump(),
                                     "application/json");
                return;
            }
            std::optional<json> frame = call(std::move(event));
            if (!frame) {
                response.status = 503;
                response.set_content(json{{"error", "the host is busy"}}.dump(), "application/json");
                return;
            }
            if (frame->contains("error")) response.status = 422;
            response.set_content(frame->dump(), "application/json");
        });
    }
};

WebServer::WebServer(ServeSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {
    Impl& impl = *impl_;
    impl.files = LoadStaticFiles(impl.settings.webRoot, impl.settings.artwork);
    fs::path bundle = impl.settings.module;
    bundle.replace_extension(".resources.json");
    impl.bundle = fs::exists(bundle) ? ReadWhole(bundle) : std::string("{}");

    // The workbench is made, and the module loaded, on the host thread that will use them.
    std::promise<void> started;
    std::future<void> ready = started.get_future();
    impl.hostThread = std::thread([&impl, &started] {
        try {
            Options options;
            options.preferencesPath = impl.settings.preferences;
            impl.bench = std::make_unique<Workbench>(options);
            impl.bench->loadModule(impl.settings.module);
            Document served = impl.settings.document.empty()
                                  ? ReadSvgText(BlankSvgText(kBlankPageSize, kBlankPageSize), "(new page)")
                                  : ReadSvgFile(impl.settings.document);
            if (!impl.settings.document.empty()) {
                impl.savePath = impl.settings.document;
                impl.onDisk = ContentOf(served.source->text);
                impl.fileName = DownloadName(impl.settings.document.filename().string());
            }
            impl.warnings = served.source->warnings;
            impl.startWarnings = impl.warnings;
            impl.bench->setDocument(std::move(served));
            impl.bench->setDialogDriver([&impl](DialogSession& session) { impl.driveDialog(session); });
            started.set_value();
        } catch (...) {
            started.set_exception(std::current_exception());
            return;
        }
        impl.hostLoop();
        impl.bench.reset();  // shuts the module down on the thread that started it
    });
    try {
        ready.get();
    } catch (...) {
        impl.hostThread.join();
        throw;
    }

    impl.routes();
    impl.port = impl.settings.port == 0 ? impl.http.bind_to_any_port(kLoopback)
                                        : (impl.http.bind_to_port(kLoopback, impl.settings.port) ? impl.settings.port : -1);
    if (impl.port <= 0) {
        impl.host.stop();
        impl.hostThread.join();
        throw Error("cannot listen on " + std::string(kLoopback) + ":" + std::to_string(impl.settings.port) +
                    " (is the port in use?)");
    }
}

WebServer::~WebServer() {
    stop();
    impl_->host.stop();
    if (impl_->hostThread.joinable()) impl_->hostThread.join();
}

int WebServer::port() const { return impl_->port; }

const std::vector<std::string>& WebServer::warnings() const { return impl_->startWarnings; }

std::string WebServer::address() const { return "http://" + std::string(kLoopback) + ":" + std::to_string(port()) + "/"; }

void WebServer::run() { impl_->http.listen_after_bind(); }

void WebServer::stop() { impl_->http.stop(); }

}  // namespace wb
