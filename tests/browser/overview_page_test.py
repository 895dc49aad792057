#!/usr/bin/env python3
"""The overview page of a collected category, opened from the disk in headless Chromium
as a seller's browser opens it: every picture loads, the cards are the rows of the
product list, and a card's folded table opens on the options of the option table.

    overview_page_test.py DEMO_SERVER COLLECTOR CHROMIUM [--screenshot PNG|JPG]
                          [--fail-percent N]

The demo marketplace serves its catalogue on loopback, the collector collects it, and
Chromium is driven over its DevTools pipe (no extra package needed). With --screenshot
the page's top is saved as a PNG (the guide's picture), with the first card's table
open; the test still runs.
"""

import argparse
import base64
import csv
import fcntl
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
from pathlib import Path

CATEGORY = "阿里巴巴"


def start_demo(server, work, fail_percent):
    env_file, links = work / "demo.env", work / "links.txt"
    log = open(work / "demo.log", "wb")
    process = subprocess.Popen(
        [server, "--products", "6", "--seconds", "300", "--fail-percent", str(fail_percent),
         "--seed", "7", "--env-file", str(env_file), "--links-file", str(links)],
        stdout=log, stderr=subprocess.STDOUT)
    for _ in range(300):
        if env_file.exists():
            break
        if process.poll() is not None:
            sys.exit("the demo marketplace stopped: " + (work / "demo.log").read_text())
        time.sleep(0.1)
    else:
        sys.exit("the demo marketplace did not start")
    env = dict(os.environ)
    for line in env_file.read_text().splitlines():
        line = line.strip()
        if line.startswith("export "):
            line = line[len("export "):]
        if "=" in line:
            name, value = line.split("=", 1)
            env[name] = value.strip("'\"")
    return process, links, env


class DevTools:
    """Chromium's DevTools protocol over --remote-debugging-pipe: JSON messages,
    each ended by a zero byte, read from the browser's fd 4 and written to its fd 3."""

    def __init__(self, chromium, profile):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # High numbers first, so that moving them to 3 and 4 in the child never
        # overwrites one with the other.
        high_r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 20)
        high_w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 20)
        os.close(to_browser_r)
        os.close(from_browser_w)

        def child():
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        self.process = subprocess.Popen(
            [chromium, "--headless=new", "--remote-debugging-pipe", "--no-sandbox",
             "--disable-dev-shm-usage",
             "--disable-gpu", "--no-first-run", "--disable-extensions",
             "--user-data-dir=" + str(profile), "about:blank"],
            pass_fds=(3, 4), preexec_fn=child,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(high_r)
        os.close(high_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def close(self):
        self.process.kill()
        self.process.wait()

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from Chromium")
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError("Chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]
            self.events.append(answer)

    def wait_for_event(self, method, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events:
                if event.get("method") == method:
                    self.events.remove(event)
                    return event
            self.events.append(self._read_message(deadline))


# Brings each picture into view (the page loads them lazily, as a seller scrolls),
# waits for it, and gives back what the page shows.
READ_PAGE = r"""
(async () => {
  const settle = img => img.complete ? Promise.resolve() : new Promise(done => {
    img.addEventListener('load', done, {once: true});
    img.addEventListener('error', done, {once: true});
    setTimeout(done, 10000);
  });
  for (const img of document.images) {
    img.scrollIntoView();
    await settle(img);
  }
  window.scrollTo(0, 0);
  const field = (card, name) => {
    for (const dt of card.querySelectorAll('dt')) {
      if (dt.textContent === name) return dt.nextElementSibling.textContent;
    }
    return null;
  };
  return JSON.stringify({
    scripts: document.scripts.length,
    images: [...document.images].map(img => ({src: img.getAttribute('src'),
                                              width: img.naturalWidth})),
    cards: [...document.querySelectorAll('article.card')].map(card => ({
      id: field(card, '宝贝id'),
      title: card.querySelector('h2').textContent,
      price: field(card, '价格'),
      itemNumber: field(card, '货号'),
      state: card.querySelector('.state').textContent,
      incomplete: card.classList.contains('incomplete'),
      pictures: card.querySelectorAll('img').length,
    })),
  });
})()
"""


# Opens the first card's folded table as a click on its summary does, and gives back
# what it shows.
OPEN_TABLE = r"""
(() => {
  const details = document.querySelector('article.card details');
  if (!details) return JSON.stringify(null);
  const table = details.querySelector('table');
  // A folded table still has its size in the layout; it is just not rendered.
  const seen = () => table ? table.checkVisibility() : false;
  const folded = seen();
  details.querySelector('summary').click();
  const card = details.closest('article');
  let id = null;
  for (const dt of card.querySelectorAll('dt')) {
    if (dt.textContent === '宝贝id') id = dt.nextElementSibling.textContent;
  }
  return JSON.stringify({
    id, folded, open: details.open, shown: seen(),
    rows: table ? [...table.rows].slice(1).map(row => [...row.cells].map(c => c.textContent))
                : [],
  });
})()
"""


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server")
    parser.add_argument("collector")
    parser.add_argument("chromium")
    parser.add_argument("--screenshot")
    # Some of the demo's answers fail and are not tried again, so that some products
    # come out incomplete (for the guide's picture).
    parser.add_argument("--fail-percent", type=int, default=0)
    arguments = parser.parse_args()

    if not shutil.which(arguments.chromium):
        sys.exit(f"{arguments.chromium} is missing: TESSALY_WITH_BROWSER=1 scripts/install-deps")
    work = Path(tempfile.mkdtemp(prefix="tessaly-overview-"))
    demo = browser = None
    try:
        demo, links, env = start_demo(arguments.server, work, arguments.fail_percent)
        run = work / "run"
        run.mkdir()
        collected = subprocess.run([arguments.collector, "--dir", str(run), "--retries",
                                    "0" if arguments.fail_percent else "3", str(links)],
                                   env=env, capture_output=True, timeout=300)
        check(collected.returncode in (0, 4),
              f"the collector ended with {collected.returncode}: {collected.stderr.decode()}")
        folder = run / CATEGORY
        with open(folder / "商品清单.csv", encoding="utf-8-sig", newline="") as table:
            rows = list(csv.DictReader(table))
        check(rows, "the product list has no rows")

        browser = DevTools(arguments.chromium, work / "profile")
        target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = browser.call("Target.attachToTarget",
                               {"targetId": target, "flatten": True})["sessionId"]
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": 1280, "height": 900, "deviceScaleFactor": 1, "mobile": False},
                     session)
        browser.call("Page.enable", session=session)
        page = folder / "商品一览.html"
        browser.call("Page.navigate", {"url": page.as_uri()}, session)
        browser.wait_for_event("Page.loadEventFired")
        shown = json.loads(browser.call(
            "Runtime.evaluate",
            {"expression": READ_PAGE, "awaitPromise": True, "returnByValue": True},
            session, timeout=120)["result"]["value"])

        check(shown["scripts"] == 0, "the page carries a script")
        check(shown["images"], "the page shows no picture")
        for image in shown["images"]:
            source = urllib.parse.unquote(image["src"])
            check(not urllib.parse.urlsplit(image["src"]).scheme,
                  f"{image['src']} is not a relative address")
            check((folder / source).resolve().is_relative_to(folder.resolve()),
                  f"{source} is outside the category folder")
            check(image["width"] > 0, f"{source} did not load")

        by_id = {row["宝贝id"]: row for row in rows}
        check(sorted(card["id"] for card in shown["cards"]) == sorted(by_id),
              "the cards are not the rows of the list")
        for card in shown["cards"]:
            row = by_id[card["id"]]
            check(card["title"] == (row["标题"] or "（没有标题）"),
                  f"{card['id']}: title {card['title']!r}")
            check(card["price"] == row["价格"], f"{card['id']}: price {card['price']!r}")
            check(card["itemNumber"] == row["货号"], f"{card['id']}: 货号 {card['itemNumber']!r}")
            check(card["state"] == row["状态"], f"{card['id']}: state {card['state']!r}")
            check(card["incomplete"] == (row["状态"] != "完整"), f"{card['id']}: highlight")
            check(card["pictures"] == int(row["主图"]) + int(row["SKU图"]),
                  f"{card['id']}: {card['pictures']} pictures for {row['主图']} + {row['SKU图']}")

        with open(folder / "商品规格.csv", encoding="utf-8-sig", newline="") as table:
            options = list(csv.DictReader(table))
        check(options, "the option table has no rows")
        opened = json.loads(browser.call(
            "Runtime.evaluate", {"expression": OPEN_TABLE, "returnByValue": True},
            session)["result"]["value"])
        check(opened, "no card has a folded table")
        check(not opened["folded"] and opened["open"] and opened["shown"],
              f"the table does not unfold: {opened}")
        listed = [[row["规格"], row["价格"], row["促销价"], row["库存"]]
                  for row in options if row["宝贝id"] == opened["id"]]
        check(opened["rows"] == listed,
              f"{opened['id']}: the table shows {opened['rows']}, the option table has {listed}")

        if arguments.screenshot:
            kind = "jpeg" if arguments.screenshot.endswith(".jpg") else "png"
            shot = browser.call("Page.captureScreenshot", {"format": kind, "quality": 80}
                                if kind == "jpeg" else {"format": kind}, session)
            Path(arguments.screenshot).write_bytes(base64.b64decode(shot["data"]))
        print(f"{len(shown['cards'])} cards, {len(shown['images'])} pictures, all loaded; "
              f"{len(opened['rows'])} options in the unfolded table")
    finally:
        if browser:
            browser.close()
        if demo:
            demo.kill()
            demo.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
