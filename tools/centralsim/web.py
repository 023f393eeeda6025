"""The central office's web side: the SOAP services (payment slips, internet applications,
security codes, rejection reasons, fingerprint verification) and the status pages
(GetEstReg.asp, GetEstRegp.asp, GetEstResP.asp, EstadoPelvar.asp and the monthly report
PlanillaInfMensual/Default.aspx), on one threaded HTTP server on loopback.

What it answers comes from DIR/web.json (written with defaults at the first start; tests and
the demo edit it), from the requests the central office received by mail (received/) and from
the answers it mailed back (answered.jsonl): a request received is listed in process ("T")
until an answer moves it, then as its last answer left it.
DIR/web-fail.json, when present, makes it fail: {"mode": M, "path": TEXT}, where the failure
applies only to requests whose path or SOAP operation contains TEXT (all when absent). Modes:
  drop    close the connection without an answer
  500     answer "500 Internal Server Error"
  fault   a SOAP fault
  empty   an empty body
  404     a page saying "Error 404"
  none    a page saying "NO_HAY_PEDIDOS"
  slow    wait "seconds" (default 3600) before answering
  badxml  a SOAP answer cut in the middle
  html    an HTML page with content type text/html instead of the SOAP answer
  huge    a body of "megabytes" (default 50) megabytes
VerificarHuella decodes the WSQ print it is sent (a payload that is not one is a SOAP fault)
and compares it with the print enrolled for the AppId (fingerprint.py).
Every request is logged to DIR/web-requests.jsonl (method, path, SOAPAction, body)."""
import base64
import binascii
import datetime
import http.server
import json
import os
import ssl
import threading
import time
import urllib.parse
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

import answered
import fingerprint

SOAP_ENV = "http://schemas.xmlsoap.org/soap/envelope/"

DEFAULT_DATA = {
    # Payment slips: code -> the document that paid it, its procedure and payment moment.
    "slips": {
        "B2000012345": {"n_doc": 30111222, "c_pedido": 12, "fecha": "25/11/2008 10:32:15"},
        "B6000054321": {"n_doc": 27444555, "c_pedido": 14, "fecha": ""},
    },
    # Procedures (internet applications and slip records) by c_pedido: their data text items.
    "procedures": {
        "12": {"c_pedido": "12", "c_tped": "I", "c_tdoc": "1", "c_sexo": "M", "c_pais": "1",
               "x_ape1": "PEREZ GOMEZ", "x_ape2": "", "x_nom1": "JULIAN", "x_nom2": "ANDRES",
               "n_doc": "30111222", "f_nac": "14/03/1979", "x_nom1p": "ROQUE", "x_ape1m": "GOMEZ",
               "x_nom1m": "ELVIRA", "x_direc_solic": "CALLE DE LOS ALAMOS 123", "x_loc": "VILLA SERENA",
               "c_prov_solic": "2", "c_codpos_solic": "5500", "c_boleta_web": "B2000012345",
               "c_segur": "QWERTY1234"},
        "14": {"c_pedido": "14", "c_tped": "I", "c_tdoc": "1", "c_sexo": "F", "c_pais": "1",
               "x_ape1": "LUNA", "x_nom1": "MARIELA", "n_doc": "27444555", "f_nac": "02/08/1981"},
    },
    # A data text given as it is (overrides "procedures" for that c_pedido).
    "raw_procedures": {},
    # ActualizarCodSegur's answer (1: changed).
    "segur_result": 1,
    # Rejection reasons by "c_ped.c_reg".
    "reasons_official": {},
    "reasons_personal": {},
    # State list lines added to (or replacing, by number) those built from the requests received.
    "official_states": [],
    "personal_states": [],
    "personal_results": [],
    # EstadoPelvar.asp's answer lines.
    "pelvar": ["ESTADO=EN TRAMITE", "OFICINA=MESA DE ENTRADAS"],
    # VerificarHuella: AppId -> the verification identifier of any readable print, or
    # {"id": N, "print": FILE}: N only for the print enrolled in FILE (fingerprint.py).
    "bio": {},
}


def load_json(path, default):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return default


# The demo's clerk: any readable print verifies him, so that the demo can be entered with a
# finger pressed on the virtual reader.
DEMO_CLERK = {"demo": 1001}


def use_demo_slips(folder, today):
    """Puts the demo's slips into DIR/web.json (the rest of it stays): the default slips, each
    paid three days before today, so that a personal request made on them passes the limit on
    the payment's age (the exempt slip keeps having no payment date); and the demo's clerk
    among the enrolled users."""
    paid = (today - datetime.timedelta(days=3)).strftime("%d/%m/%Y") + " 10:32:15"
    slips = {code: dict(slip, fecha=paid if slip["fecha"] else "") for code, slip in DEFAULT_DATA["slips"].items()}
    path = os.path.join(folder, "web.json")
    data = load_json(path, None) or DEFAULT_DATA
    data = dict(data, slips=slips, bio=dict(data.get("bio", {}), **DEMO_CLERK))
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)


class WebSide:
    def __init__(self, folder):
        self.folder = folder
        self.data_path = os.path.join(folder, "web.json")
        if not os.path.exists(self.data_path):
            with open(self.data_path, "w", encoding="utf-8") as f:
                json.dump(DEFAULT_DATA, f, indent=1, ensure_ascii=False)
        self.lock = threading.Lock()
        self.servers = []

    def data(self):
        data = dict(DEFAULT_DATA)
        data.update(load_json(self.data_path, {}))
        return data

    def failure(self, what):
        fail = load_json(os.path.join(self.folder, "web-fail.json"), None)
        if not fail or fail.get("path", "") not in what:
            return None
        return fail

    def log(self, entry):
        with self.lock, open(os.path.join(self.folder, "web-requests.jsonl"), "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def received(self, kind, office):
        """Numbers of the requests of this kind and office received by mail, oldest first."""
        folder = os.path.join(self.folder, "received")
        numbers = []
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if not name.endswith(".json"):
                continue
            meta = load_json(os.path.join(folder, name), {})
            values = dict((meta.get("ped_dat") or {}).get("lines", []))
            if meta.get("kind") == kind and values.get("c_reg", "").strip() == office:
                number = values.get("c_ped", "").strip()
                if number and number not in numbers:
                    numbers.append(number)
        return numbers

    def state_lines(self, kind, office, extra, result=False):
        answers = answered.last_answers(self.folder)
        lines = {}
        for number in self.received(kind, office):
            last = answers.get((kind, office, number), {"state": "T", "n_expe": "0", "c_res": ""})
            lines[number] = f"{number};{last['state']}|{last['n_expe']}" + (f",{last['c_res'] or 'N'}" if result else "")
        for line in extra:
            lines[line.split(";", 1)[0]] = line
        return list(lines.values())

    def start(self, port=0, tls=None):
        """Serves on the port (0: a free one) and returns it; with tls (an SSL context) over
        HTTPS, each connection's handshake made in its own thread."""
        side = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def handle(self):
                try:
                    super().handle()
                except (ssl.SSLError, ConnectionError):
                    pass  # a client that refused the certificate, or left

            def do_GET(self):
                side.handle(self, None)

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0") or 0)
                side.handle(self, self.rfile.read(length))

        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        server.daemon_threads = True
        if tls:
            server.socket = tls.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
        self.servers.append(server)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server.server_address[1]

    def stop(self):
        for server in self.servers:
            server.shutdown()
            server.server_close()
        self.servers = []

    # One request.
    def handle(self, request, body):
        url = urllib.parse.urlsplit(request.path)
        action = request.headers.get("SOAPAction", "")
        self.log({"method": request.command, "path": request.path, "soapaction": action,
                  "content_type": request.headers.get("Content-Type", ""),
                  "user_agent": request.headers.get("User-Agent", ""), "accept": request.headers.get("Accept", ""),
                  "via": request.headers.get("Via", ""),
                  "body": (body or b"").decode("utf-8", errors="replace")})
        fail = self.failure(request.path + " " + action)
        if fail and self.fail(request, fail):
            return
        if body is not None:
            status, content_type, text = self.soap(body, fail)
        else:
            status, content_type, text = self.page(url.path, urllib.parse.parse_qs(url.query), fail)
        self.send(request, status, content_type, text.encode("utf-8"))

    def send(self, request, status, content_type, payload):
        request.send_response(status)
        request.send_header("Content-Type", content_type)
        request.send_header("Content-Length", str(len(payload)))
        request.end_headers()
        request.wfile.write(payload)

    def fail(self, request, fail):
        """Failures that replace the whole answer; True when the request was handled."""
        mode = fail.get("mode")
        if mode == "drop":
            request.close_connection = True
            request.connection.close()
            return True
        if mode == "slow":
            time.sleep(float(fail.get("seconds", 3600)))
            return False
        if mode == "500":
            self.send(request, 500, "text/plain", b"Internal Server Error")
            return True
        if mode == "empty":
            self.send(request, 200, "text/xml; charset=utf-8", b"")
            return True
        if mode == "html":
            self.send(request, 200, "text/html", b"<html><body>Mantenimiento</body></html>")
            return True
        if mode == "huge":
            size = int(float(fail.get("megabytes", 50)) * 1024 * 1024)
            request.send_response(200)
            request.send_header("Content-Type", "text/plain")
            request.send_header("Content-Length", str(size))
            request.end_headers()
            chunk = b"1;T|1\r\n" * 8192
            try:
                while size > 0:
                    request.wfile.write(chunk[:size])
                    size -= len(chunk)
            except OSError:
                pass
            return True
        return False

    # SOAP services.
    def soap(self, body, fail):
        try:
            root = ET.fromstring(body)
            operation = next(iter(root.find(f"{{{SOAP_ENV}}}Body")))
        except (ET.ParseError, TypeError, StopIteration):
            return self.fault("Client", "Solicitud mal formada")
        name = operation.tag.split("}")[-1]
        namespace = operation.tag[1:].split("}")[0] if operation.tag.startswith("{") else ""
        args = {child.tag.split("}")[-1]: (child.text or "") for child in operation}
        if fail and fail.get("mode") == "fault":
            return self.fault("Server", "Servicio no disponible temporalmente")
        data = self.data()
        try:
            outputs = self.operation(name, args, data)
        except (KeyError, ValueError) as error:
            return self.fault("Client", f"Parametro invalido: {error}")
        except fingerprint.PrintError as error:
            return self.fault("Client", f"Huella invalida: {error}")
        if outputs is None:
            return self.fault("Client", f"Operacion desconocida: {name}")
        items = "".join(f"<{k}>{escape(str(v))}</{k}>" for k, v in outputs)
        text = (f'<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="{SOAP_ENV}" '
                f'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><soap:Body>'
                f'<{name}Response xmlns="{namespace}">{items}</{name}Response></soap:Body></soap:Envelope>')
        if fail and fail.get("mode") == "badxml":
            text = text[:len(text) // 2]
        return 200, "text/xml; charset=utf-8", text

    def operation(self, name, args, data):
        if name == "GetPedidoByBoletaDoc":
            slip = data["slips"].get(args["c_boleta"])
            found = slip and int(slip["n_doc"]) == int(args["n_doc"])
            return [("GetPedidoByBoletaDocResult", slip["c_pedido"] if found else 0)]
        if name == "GetFechaByBoleta":
            slip = data["slips"].get(args["c_boleta"]) or {}
            return [("GetFechaByBoletaResult", slip.get("fecha", ""))]
        if name == "GetPedidoByTram":
            key = str(int(args["c_pedido"]))
            text = data["raw_procedures"].get(key)
            if text is None:
                items = data["procedures"].get(key, {})
                text = "".join(f"{k}={v}|" for k, v in items.items())
            return [("GetPedidoByTramResult", text), ("errorDesc", "")]
        if name == "ActualizarCodSegur":
            int(args["c_pedorq"]), int(args["c_regorq"])
            return [("ActualizarCodSegurResult", data["segur_result"])]
        if name in ("ObtenerMotivoRechazoOficial", "ObtenerMotivoRechazoPrivado"):
            reasons = data["reasons_official" if name.endswith("Oficial") else "reasons_personal"]
            key = f"{int(args['c_ped'])}.{int(args['c_reg'])}"
            return [(name + "Result", reasons.get(key, "Motivo no informado por ORQ Central"))]
        if name in ("VerificarHuella", "VerificarHuellaPuntaje"):
            return [(name + "Result", self.verify(args["AppId"], args["WSQBase64"], data))]
        return None

    def verify(self, app_id, wsq_base64, data):
        try:
            wsq = base64.b64decode("".join(wsq_base64.split()), validate=True)
        except binascii.Error:
            raise fingerprint.PrintError("el texto no es base64")
        return fingerprint.verify(data["bio"].get(app_id), wsq, self.folder)

    def fault(self, code, text):
        return 500, "text/xml; charset=utf-8", (
            f'<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="{SOAP_ENV}"><soap:Body>'
            f'<soap:Fault><faultcode>soap:{code}</faultcode><faultstring>{escape(text)}</faultstring>'
            f'</soap:Fault></soap:Body></soap:Envelope>')

    # Status pages.
    def page(self, path, query, fail):
        if fail and fail.get("mode") == "404":
            return 200, "text/html", "<html><body>Error 404 - Pagina no encontrada</body></html>"
        if fail and fail.get("mode") == "none":
            return 200, "text/plain", "NO_HAY_PEDIDOS"
        data = self.data()
        office = (query.get("reg") or [""])[0].strip()
        page = path.rsplit("/", 1)[-1].lower()
        if page == "getestreg.asp":
            lines = self.state_lines("official", office, data["official_states"])
        elif page == "getestregp.asp":
            lines = self.state_lines("personal", office, data["personal_states"])
        elif page == "getestresp.asp":
            lines = self.state_lines("personal", office, data["personal_results"], result=True)
        elif page == "estadopelvar.asp":
            return 200, "text/plain", "\r\n".join(data["pelvar"]) + "\r\n"
        elif path.lower().endswith("planillainfmensual/default.aspx"):
            office = (query.get("c_regorq") or [""])[0]
            count = len(self.received("personal", office))
            return 200, "text/html", (f"<html><body><h1>Informe mensual</h1><p>Regional {escape(office)}, "
                                      f"{escape((query.get('month') or [''])[0])}/{escape((query.get('year') or [''])[0])}"
                                      f": {count} pedidos personales</p></body></html>")
        else:
            return 404, "text/html", "<html><body>Error 404</body></html>"
        return 200, "text/plain", "\r\n".join(lines) + "\r\n" if lines else "NO_HAY_PEDIDOS"
