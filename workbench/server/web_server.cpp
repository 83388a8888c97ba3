#include "server/web_server.h"

#include "server/event_fields.h"
#include "server/frame_json.h"
#include "server/host_thread.h"
#include "server/http_serving.h"
#include "server/shown_document.h"

#include "host_records.h"
#include "io/file_io.h"
#include "model/units.h"
#include "pointer_trail.h"
#include "svg/svg_inert.h"
#include "svg/svg_reader.h"
#include "svg/svg_source.h"
#include "svg/svg_writer.h"
#include "tool_guide.h"
#include "workbench.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>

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

}  // namespace

// ---- the server --------------------------------------------------------------------------------

struct WebServer::Impl {
    ServeSettings settings;
    HostThread host;
    std::thread hostThread;
    DeadlineServer http;
    int port = 0;
    std::map<std::string, StaticFile> files;
    std::string bundle;                      // the module's resource bundle (dialog templates) as JSON text
    std::string resourceIds;                 // the bundle's numbers by name, as the build wrote them beside it
    std::vector<std::string> startWarnings;  // the reader's for the served file, set before serving

    // Host-thread state: touched only by the host thread.
    std::unique_ptr<Workbench> bench;
    std::shared_ptr<std::promise<Answer>> reply;  // where the frame of the current event goes
    std::chrono::steady_clock::time_point taken;  // when the host thread took the current event
    DialogSession* dialog = nullptr;              // the modal dialog now open
    json pointerSnap = nullptr;                   // what the last pointer event snapped to, while it still holds
    PointerTrail pointer;                         // where the page's pointer is, and whether its button is down
    size_t urlsSent = 0;
    // The file Save writes: the served file until the page opens another drawing, which only
    // Save As can keep. onDisk is what it held when read or last saved.
    fs::path savePath;
    std::optional<FileContent> onDisk;
    std::string fileName = "drawing.svg";  // what Save As names the download
    std::vector<std::string> warnings;     // the reader's, for the drawing now open
    bool offerSaveAs = false;              // the last Save failed: the page offers Save As
    bool wantFileText = false;             // the request being answered asked for fileText
    Seen seen;                             // what the page of the request being answered holds
    ShownDocument shown;                   // the drawing as the page is sent it
    // The selection and the module's tools and menus as last sent, with their revisions.
    json selectionSent = json::array(), selectionBoxes = nullptr, selectionAnchors = nullptr, staticSent;
    uint64_t selectionRevision = 0, staticRevision = 0;
    ArtTable selectionSeen;  // the art and marks the selection was last noted from
    json layersSent;         // the layer list as last sent, with its revision
    uint64_t layersRevision = 0;

    explicit Impl(ServeSettings s) : settings(std::move(s)), http(settings.requestDeadline) {}

    // Runs on the host thread until stop.
    void hostLoop() {
        while (std::optional<Request> request = host.take()) handle(std::move(*request));
    }

    void handle(Request request) {
        if (request.document) return request.document->set_value(shown.answer(request.since));
        taken = std::chrono::steady_clock::now();
        reply = request.reply;
        wantFileText = request.fileText;
        seen = SeenOf(request.event);
        std::optional<std::string> error;
        try {
            apply(request.event);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        answer(frameAfterEvent(error));
    }

    // The frame after an event, with its error if it failed. A document the writer refuses (art
    // whose coordinates cannot be written) goes back to the one of the last frame, so that page
    // and host still show the same drawing; nothing of it leaves the host thread as an exception.
    json frameAfterEvent(const std::optional<std::string>& error) {
        try {
            json frame = makeFrame();
            if (error) frame["error"] = *error;
            return frame;
        } catch (const std::exception& unwritable) {
            const std::string message = std::string("the drawing went back to how it was before: ") +
                                        unwritable.what() + (error ? " (after: " + *error + ")" : "");
            try {
                restoreLastFrameDocument();
                json frame = makeFrame();
                frame["error"] = message;
                return frame;
            } catch (const std::exception& failure) {
                return json{{"error", message + "; " + failure.what()}};
            }
        }
    }

    // The document of the last frame: the undo history goes with the state it described, the
    // view stays, and the tool starts over on the new art.
    void restoreLastFrameDocument() {
        const View view = bench->view();
        const ToolInfo* tool = bench->currentTool();
        const std::optional<std::string> title = tool ? std::optional(tool->title) : std::nullopt;
        pointerSnap = nullptr;
        bench->setDocument(Document(shown.shown()));
        bench->setView(view);
        if (title) {
            bench->deselectTool();
            bench->selectTool(*title);
        }
    }

    // A frame while a dialog is open: the document cannot be put back in the middle of the
    // module's call, so a drawing that cannot be written is only reported.
    json dialogFrame() {
        try {
            return makeFrame();
        } catch (const std::exception& unwritable) {
            return json{{"error", unwritable.what()}};
        }
    }

    // A modal dialog is open: answer this event's request with it, then take the page's dialog
    // events until the dialog closes. The event that closes it gets the frame of the whole run.
    void driveDialog(DialogSession& session) {
        dialog = &session;
        answer(dialogFrame());
        while (!session.closed()) {
            std::optional<Request> request = host.take();
            if (!request) break;  // the server stops: the dialog is confirmed by the host
            if (request->document) {
                request->document->set_value(shown.answer(request->since));
                continue;
            }
            taken = std::chrono::steady_clock::now();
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
            seen = SeenOf(event);
            json state = dialogFrame();
            if (frame.contains("error")) state["error"] = frame["error"];
            reply = request->reply;
            answer(std::move(state));
        }
        dialog = nullptr;
    }

    // The current event's frame goes to its request, with the host thread's time on it.
    void answer(json frame) {
        if (reply) reply->set_value({std::move(frame), std::chrono::steady_clock::now() - taken});
        reply.reset();
    }

    static void applyDialogStep(DialogSession& session, const json& event) {
        DialogStep step;
        const std::string kind = event.at("step").get<std::string>();
        step.kind = kind == "set"     ? DialogStep::Kind::Set
                    : kind == "check" ? DialogStep::Kind::Check
                    : kind == "press" ? DialogStep::Kind::Press
                                      : throw Error("unknown dialog step \"" + kind + "\"");
        step.item = IntegerField<int32_t>(event, "item");
        step.value = event.value("value", 0.0);
        session.apply(step);
    }

    // The art a "select" event names, added to the selection or toggled in it: one walk over the
    // document, each art's page id looked up among the ids asked for.
    std::vector<ArtId> ChosenArt(const json& event) const {
        const json& ids = event.at("ids");
        if (!ids.is_array()) RefuseField("ids", "is not a list");
        std::unordered_map<std::string_view, size_t> asked;  // how often each id is named
        asked.reserve(ids.size());
        for (const json& id : ids) {
            if (!id.is_string()) RefuseField("ids", "holds something that is not an id");
            ++asked[id.get_ref<const std::string&>()];
        }
        std::unordered_set<ArtId> before;
        if (event.value("add", false)) {
            const std::vector<ArtId> selected = bench->selection();
            before.insert(selected.begin(), selected.end());
        }
        const bool toggle = event.value("toggle", false);

        const Document& document = bench->document();
        PageIds pageIds(document);
        std::vector<ArtId> chosen;
        std::string fresh;
        for (const auto& [artId, art] : document.art) {
            bool in = before.contains(artId);
            const std::string_view pageId = art.svgId.empty() ? std::string_view(fresh = pageIds.of(art)) : art.svgId;
            const auto named = asked.find(pageId);
            // Each naming toggles the art, or, without toggling, selects it.
            if (named != asked.end()) in = toggle ? in != (named->second % 2 == 1) : true;
            if (in) chosen.push_back(artId);
        }
        return chosen;
    }

    // A message the module answered with an error failed: the page says so, as a script does.
    static void Answered(CWResult result) {
        if (result != CW_OK) throw Error("the module answered " + resultText(result));
    }

    void apply(const json& event) {
        const std::string type = event.at("type").get<std::string>();
        const auto point = [&] { return std::pair{FloatField(event, "x"), FloatField(event, "y")}; };
        const auto mods = [&] { return IntegerField<uint16_t>(event, "mods", uint16_t{0}); };
        // The art, the tool or the gesture changed under the pointer: its snap no longer holds.
        if (type != "state" && type != "view" && type != "keys") pointerSnap = nullptr;
        if (type == "state") return;
        // Every other event but a view change ends a gesture in the workbench.
        const bool pointerEvent = type == "move" || type == "down" || type == "drag" || type == "up";
        if (!pointerEvent && type != "view") pointer.gestureEnded();
        if (type == "view") {
            View view;
            view.zoom = FloatField(event, "zoom");
            view.width = IntegerField<int32_t>(event, "width");
            view.height = IntegerField<int32_t>(event, "height");
            const float left = FloatField(event, "left");
            const float top = FloatField(event, "top");
            view.bounds = {left, top, left + static_cast<float>(view.width) / view.zoom,
                           top - static_cast<float>(view.height) / view.zoom};
            bench->setView(view);
            return;
        }
        if (type == "tool") {
            Answered(bench->selectTool(event.at("title").get<std::string>()));
            return;
        }
        if (type == "selectionTool") {
            bench->deselectTool();
            return;
        }
        if (type == "move" || type == "down" || type == "drag" || type == "up") {
            const auto [x, y] = point();
            const uint64_t snapsBefore = bench->snapTracks();
            if (type == "move") Answered(pointer.move(*bench, x, y, mods()));
            if (type == "down") Answered(pointer.down(*bench, x, y, mods()));
            if (type == "drag") Answered(pointer.drag(*bench, x, y, mods()));
            if (type == "up") Answered(pointer.up(*bench, x, y, mods()));
            // A tool that did not snap this pointer leaves no target shown.
            if (bench->snapTracks() != snapsBefore) pointerSnap = SnapJson(bench->lastSnap());
            return;
        }
        if (type == "keys") {
            Answered(bench->setModifiers(mods()));
            return;
        }
        if (type == "escape") {
            // Escape with the host's own selection tool has nothing to cancel.
            if (bench->currentTool() != nullptr) bench->cancelGesture();
            return;
        }
        if (type == "options") {
            Answered(bench->editOptions());
            return;
        }
        if (type == "menu") {
            const std::string name = event.at("name").get<std::string>();
            refuseWithoutSelection(name);
            Answered(bench->runMenu(name));
            return;
        }
        if (type == "undo") {
            if (!bench->undo()) throw Error("there is nothing to undo");
            return;
        }
        if (type == "redo") {
            if (!bench->redo()) throw Error("there is nothing to redo");
            return;
        }
        if (type == "select") {
            bench->select(ChosenArt(event));
            return;
        }
        if (applySelectionEvent(type, event)) return;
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

    // An item the module asked to have enabled only while art is selected (a non-zero "if
    // selected" criterion; which art is the host's to say, and this host asks for any) is greyed
    // out by a host: here it says why instead of running.
    void refuseWithoutSelection(const std::string& name) const {
        const MenuItemInfo* item = bench->findMenuItem(name);
        constexpr size_t kIfSelected = 2;
        if (item == nullptr || !item->autoUpdate || item->criteria[kIfSelected] == 0 || !bench->selection().empty())
            return;
        std::string text;
        for (char c : item->text)
            if (c != '&') text += c;
        throw Error(text + " works on selected art: nothing is selected (select it with the Selection tool first)");
    }

    void save() {
        if (savePath.empty())
            throw Error(settings.document.empty()
                            ? "this page was not opened from a file: use Save As (download)"
                            : "this drawing was opened from this computer, not from " + settings.document.string() +
                                  ": Save would write over that file; use Save As (download)");
        const SvgPieces svg = WriteSvgPieces(bench->document());
        if (onDisk && HoldsOtherThan(savePath, *onDisk))
            throw Error(savePath.string() +
                        " was changed by another program since it was loaded; Save would "
                        "overwrite those changes: use Save As (download) to keep this drawing");
        // Never waits long: a host thread stuck on a FIFO would leave every request unanswered.
        SaveFile(savePath, svg.pieces, SaveWait::Bounded);
        onDisk = ContentOf(svg.pieces);
    }

    // The frame after an event: the small state always, the selection and the module's tools and
    // menus when the page's copy is behind, never the drawing (GET /api/document has it).
    json makeFrame() {
        json frame;
        const Document& document = bench->document();
        const ShownDocument::Change change = shown.update(document);
        frame["revision"] = shown.revision();
        if (!shown.error().empty()) frame["error"] = shown.error();
        if (wantFileText) frame["fileText"] = WriteSvgText(document);
        frame["units"] = std::string(rulerUnitsName(document.rulerUnits));
        frame["page"] = {document.page.left, document.page.top, document.page.right, document.page.bottom};
        frame["cursor"] = bench->cursor();
        const ToolInfo* tool = bench->currentTool();
        frame["tool"] = tool != nullptr ? json(tool->title) : json(nullptr);
        const std::vector<std::string> undo = bench->undoTexts();
        const std::vector<std::string> redo = bench->redoTexts();
        frame["undo"] = undo.empty() ? json(nullptr) : json(undo.back());
        frame["redo"] = redo.empty() ? json(nullptr) : json(redo.back());

        // The selection's ids and boxes change only with the art or its marks: a page of the
        // table that was not written since kept them.
        const bool marksAsSeen = forEachMarkDifference(selectionSeen, document.art, [](ArtId) { return false; });
        if (change != ShownDocument::Change::None || !marksAsSeen || selectionRevision == 0) {
            noteSelection(document);
            selectionSeen = document.art;
        }
        frame["selectionRevision"] = selectionRevision;
        if (seen.selection != selectionRevision) {
            frame["selection"] = selectionSent;
            frame["selectionBounds"] = selectionBoxes;
            frame["selectionAnchors"] = selectionAnchors;
        }
        addLayersAndRefusals(frame, document);

        json annotations = json::array();
        for (const AnnotationDrawing& drawing : bench->annotations()) {
            json primitives = json::array();
            for (const Primitive& p : drawing.primitives) primitives.push_back(PrimitiveJson(p));
            annotations.push_back({{"annotator", drawing.annotator}, {"primitives", primitives}});
        }
        frame["annotations"] = annotations;
        frame["snap"] = pointerSnap;
        frame["dialog"] = dialog != nullptr ? DialogJson(*dialog) : json(nullptr);
        const std::vector<std::string>& urls = bench->openedUrls();
        json opened = json::array();
        for (; urlsSent < urls.size(); ++urlsSent) opened.push_back(urls[urlsSent]);
        frame["openedUrls"] = opened;

        noteStatics();
        frame["staticRevision"] = staticRevision;
        if (seen.statics != staticRevision) {
            frame["tools"] = staticSent["tools"];
            frame["menuItems"] = staticSent["menuItems"];
        }
        frame["canSave"] = !savePath.empty();
        frame["savePath"] = savePath.empty() ? json(nullptr) : json(savePath.string());
        frame["fileName"] = fileName;
        // The reader's warnings belong to the drawing opened: sent until the page holds it.
        if (seen.revision != shown.revision()) frame["warnings"] = warnings;
        if (offerSaveAs) frame["offerSaveAs"] = true;
        offerSaveAs = false;
        return frame;
    }

    // The selected art's ids and boxes; a new selection revision when either changed.
    void noteSelection(const Document& document) {
        json ids = json::array();
        json each = json::object();
        std::optional<std::array<float, 4>> all;
        PageIds pageIds(document);
        const std::vector<ArtId> selected = bench->selection();
        for (ArtId id : selected) {
            const Art* art = findArt(document, id);
            if (art == nullptr) continue;
            const std::string pageId = pageIds.of(*art);
            ids.push_back(pageId);
            const std::optional<std::array<float, 4>> box = ControlBounds(document, *art);
            if (!box) continue;
            if (selected.size() <= kSelectionBoxesEach) each[pageId] = *box;
            if (!all) all = box;
            (*all)[0] = std::min((*all)[0], (*box)[0]);
            (*all)[1] = std::max((*all)[1], (*box)[1]);
            (*all)[2] = std::max((*all)[2], (*box)[2]);
            (*all)[3] = std::min((*all)[3], (*box)[3]);
        }
        json boxes = {{"each", selected.size() <= kSelectionBoxesEach ? each : json(nullptr)},
                      {"union", all ? json(*all) : json(nullptr)}};
        json anchors = SelectedAnchorsJson(document, selected, pageIds);
        if (selectionRevision == 0 || ids != selectionSent || boxes != selectionBoxes || anchors != selectionAnchors) {
            ++selectionRevision;
            selectionSent = std::move(ids);
            selectionBoxes = std::move(boxes);
            selectionAnchors = std::move(anchors);
        }
    }

    // The layer list when the page's is behind, and what the host refused since the last frame
    // (new art on a locked or hidden layer), for the page to tell the user.
    void addLayersAndRefusals(json& frame, const Document& document) {
        json layers = LayersJson(document);
        if (layersRevision == 0 || layers != layersSent) {
            ++layersRevision;
            layersSent = std::move(layers);
        }
        frame["layersRevision"] = layersRevision;
        if (seen.layers != layersRevision) frame["layers"] = layersSent;
        if (std::vector<std::string> refused = bench->takeRefusals(); !refused.empty()) frame["refusals"] = refused;
    }

    // The selection and layer events: the host's own selection tools and edits.
    bool applySelectionEvent(const std::string& type, const json& event) {
        const auto flag = [&](const char* name) { return event.value(name, false); };
        const auto layer = [&] { return IntegerField<LayerId>(event, "layer"); };
        if (type == "selectAnchors") {
            const CWRealRect area{FloatField(event, "left"), FloatField(event, "top"), FloatField(event, "right"),
                                  FloatField(event, "bottom")};
            bench->selectAnchorsIn(area, flag("toggle") ? Workbench::Pick::Toggle
                                         : flag("add")  ? Workbench::Pick::Add
                                                        : Workbench::Pick::Replace);
        } else if (type == "selectAll") {
            bench->selectAll();
        } else if (type == "moveSelection") {
            bench->moveSelection(FloatField(event, "dx"), FloatField(event, "dy"));
        } else if (type == "deleteSelection") {
            bench->deleteSelection();
        } else if (type == "layerVisible") {
            bench->setLayerVisible(layer(), flag("on"));
        } else if (type == "layerLocked") {
            bench->setLayerLocked(layer(), flag("on"));
        } else if (type == "currentLayer") {
            bench->setCurrentLayer(layer());
        } else {
            return false;
        }
        return true;
    }

    // The module's tools and menu items; a new static revision when they changed (a load).
    void noteStatics() {
        json tools = json::array();
        for (const ToolInfo& info : bench->tools()) {
            tools.push_back({{"title", info.title},
                             {"tooltip", info.tooltip},
                             {"number", info.number},
                             {"toolsetLeader", info.toolsetLeader},
                             {"icon", info.iconBase + info.iconNumber},
                             {"guide", GuideJson(info.title)}});
        }
        json menus = json::array();
        for (const MenuItemInfo& item : bench->menuItems())
            menus.push_back({{"name", item.name}, {"text", item.text}, {"group", item.group}});
        json statics = {{"tools", std::move(tools)}, {"menuItems", std::move(menus)}};
        if (staticRevision == 0 || statics != staticSent) {
            ++staticRevision;
            staticSent = std::move(statics);
        }
    }

    // Posts an event to the host thread and waits for its frame.
    std::optional<Answer> call(json event, bool fileText = false) {
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> frame = promise->get_future();
        host.post({std::move(event), promise, fileText, nullptr, std::nullopt});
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
        // A missing Origin is accepted, since browsers leave it out of ordinary same-origin GET
        // requests; a present one must name this server and port.
        return origin.empty() || origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix;
    }

    void routes() {
        // The library's default also lets another process bind the same port and take requests
        // meant for this page; only the address may be reused.
        http.set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
        });
        // An answer's header and body go out as separate writes: without this the body waits
        // for the client's delayed acknowledgement of the header, some 40 ms a frame.
        http.set_tcp_nodelay(true);
        http.set_payload_max_length(kMaxRequestBytes);
        http.set_default_headers(
            {{"Content-Security-Policy", kContentSecurityPolicy}, {"X-Content-Type-Options", "nosniff"}});
        http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            if (addressedToUs(request)) return httplib::Server::HandlerResponse::Unhandled;
            response.status = 403;
            // The body of a refused request is never read.
            DeadlineServer::closeAfterThisAnswer(response);
            response.set_content("this server answers only its own page on " + std::string(kLoopback) + "\n",
                                 "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        });
        http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
            if (response.body.empty()) response.set_content(std::to_string(response.status) + "\n", "text/plain");
        });
        // Paths are looked up as they stand: the library's route patterns are regular
        // expressions, in which the dot of "/app.js" would match any character.
        std::map<std::string, httplib::Server::Handler> pages;
        for (const auto& [key, file] : files) {
            const StaticFile* served = &file;
            pages[key] = [served](const httplib::Request&, httplib::Response& response) {
                response.set_header("Cache-Control", "no-store");
                response.set_content(served->body, served->type.c_str());
            };
        }
        pages["/api/resources"] = [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(bundle, "application/json");
        };
        pages["/api/resource-ids"] = [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(resourceIds, "application/json");
        };
        pages["/api/document"] = [this](const httplib::Request& request, httplib::Response& response) {
            std::optional<uint64_t> since;
            if (request.has_param("since")) {
                const std::string text = request.get_param_value("since");
                uint64_t value = 0;
                const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
                if (failed != std::errc() || end != text.data() + text.size()) {
                    response.status = 400;
                    response.set_content(ErrorText("\"since\" is a revision: a whole number"), kJsonType);
                    return;
                }
                since = value;
            }
            auto answer = std::make_shared<std::promise<std::string>>();
            std::future<std::string> text = answer->get_future();
            host.post({json(), nullptr, false, answer, since});
            if (text.wait_for(kHostTimeout) != std::future_status::ready) {
                response.status = 503;
                response.set_content(ErrorText("the host is busy"), kJsonType);
                return;
            }
            response.set_header("Cache-Control", "no-store");
            response.set_content(text.get(), kJsonType);
        };
        pages["/api/document.svg"] = [this](const httplib::Request&, httplib::Response& response) {
            std::optional<Answer> answer = call({{"type", "state"}}, true);
            if (!answer) {
                response.status = 503;
                return;
            }
            const json* frame = &answer->frame;
            if (!frame->contains("fileText")) {
                response.status = 500;
                response.set_content(frame->value("error", std::string()) + "\n", "text/plain");
                return;
            }
            response.set_header("Content-Disposition", AttachmentDisposition((*frame)["fileName"].get<std::string>()));
            response.set_header("Content-Security-Policy", kDownloadPolicy);
            response.set_content((*frame)["fileText"].get<std::string>(), "image/svg+xml");
        };
        http.Get(".*", [pages = std::move(pages)](const httplib::Request& request, httplib::Response& response) {
            const auto page = pages.find(request.path);
            if (page == pages.end()) {
                response.status = 404;
                return;
            }
            page->second(request, response);
        });
        http.Post("/api/event", [this](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& content) {
            std::string body;
            if (const std::optional<Refusal> refused = ReadCappedBody(request, response, content, body)) {
                // What is left of the body is not read: the connection ends with this answer.
                response.status = refused->status;
                DeadlineServer::closeAfterThisAnswer(response);
                response.set_content(ErrorText(refused->message), "application/json");
                return;
            }
            json event;
            try {
                event = json::parse(body);
                if (!event.is_object() || !event.contains("type") || !event["type"].is_string())
                    throw std::invalid_argument("an event is an object with a \"type\"");
            } catch (const std::exception& error) {
                response.status = 400;
                response.set_content(ErrorText(std::string("bad event: ") + error.what()), "application/json");
                return;
            }
            std::optional<Answer> answer = call(std::move(event));
            if (!answer) {
                response.status = 503;
                response.set_content(ErrorText("the host is busy"), "application/json");
                return;
            }
            if (answer->frame.contains("error")) response.status = 422;
            char timing[48];
            std::snprintf(timing, sizeof timing, "host;dur=%.2f", answer->host.count());
            response.set_header("Server-Timing", timing);
            response.set_content(JsonText(answer->frame), kJsonType);
        });
    }
};

WebServer::WebServer(ServeSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {
    Impl& impl = *impl_;
    impl.files = LoadStaticFiles(impl.settings.webRoot, impl.settings.artwork);
    // The module's own files beside it, named after it; "{}" for one it came without.
    const auto besideModule = [&impl](const char* extension) {
        fs::path path = impl.settings.module;
        path.replace_extension(extension);
        return fs::exists(path) ? ReadWhole(path) : std::string("{}");
    };
    impl.bundle = besideModule(".resources.json");
    impl.resourceIds = besideModule(".resource-ids.json");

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
            impl.makeFrame();  // the drawing as first shown: what an unwritable change goes back to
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
    impl.port = impl.settings.port == 0
                    ? impl.http.bind_to_any_port(kLoopback)
                    : (impl.http.bind_to_port(kLoopback, impl.settings.port) ? impl.settings.port : -1);
    if (impl.port <= 0) {
        impl.host.stop();
        impl.hostThread.join();
        throw Error("cannot listen on " + std::string(kLoopback) + ":" + std::to_string(impl.settings.port) +
                    " (is the port in use?)");
    }
}

// HTTP is stopped first, then the host thread, which works through what is still queued and shuts
// the module down before join() returns.
WebServer::~WebServer() {
    stop();
    impl_->host.stop();
    if (impl_->hostThread.joinable()) impl_->hostThread.join();
}

// The port actually bound, which differs from the setting when that was 0.
int WebServer::port() const { return impl_->port; }

const std::vector<std::string>& WebServer::warnings() const { return impl_->startWarnings; }

std::string WebServer::address() const {
    return "http://" + std::string(kLoopback) + ":" + std::to_string(port()) + "/";
}

// Blocks the calling thread until stop() is called, so stop() has to come from another one.
void WebServer::run() { impl_->http.listen_after_bind(); }

// Ends listening but leaves the host thread running; the destructor ends that.
void WebServer::stop() { impl_->http.stop(); }

}  // namespace wb
