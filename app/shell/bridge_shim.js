// window.norva: the front end's one door to the program.
//   invoke(name, args)          -> Promise of the reply value (args: object, or bytes for a byte body)
//   invokeRaw(name, argsText)   -> Promise of the reply as JSON text (nothing re-encoded)
//   listen(event, handler)      -> function that stops listening; handler({event, payload, raw})
//   emit(event, payload)        -> Promise, resolved once the event went to every window (this one
//                                  included) and to the program (plugin:event|emit)
//   new Channel(onmessage)      -> a progress channel to pass as a command argument
//   ready                       -> Promise of the window label, once the bridge is connected
//   serviceBase                 -> the remote service's base address ("http://localhost:8992")
//   routeAuthor, routeIcon      -> author text and waypoint icon address of route files
//   contact, contactCodes       -> contact data and code image addresses of the contact dialog
//   configWorkbook              -> the path the camera configuration workbook is read from
// Runs after qwebchannel.js; does nothing in a page that has no bridge.
(function () {
  'use strict';
  if (window.norva || typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel === 'undefined') {
    return;
  }

  let bridge = null;
  const waiting = [];
  const pending = new Map();
  const listeners = new Map();
  const channels = new Map();
  let nextCall = 1;
  let nextChannel = 1;
  let channelBase = 0;

  function withBridge(fn) {
    if (bridge) fn(bridge); else waiting.push(fn);
  }

  function parse(text, what) {
    try {
      return { ok: true, value: JSON.parse(text) };
    } catch (e) {
      console.error('norva bridge: ' + what + ' is not JSON, dropped');
      return { ok: false };
    }
  }

  // The argument text is made once the bridge is up, so channels made before have their ids.
  function call(name, argsText, bytes) {
    return new Promise(function (resolve, reject) {
      const id = String(nextCall++);
      pending.set(id, { resolve: resolve, reject: reject });
      withBridge(function (b) { b.invoke(id, String(name), argsText(), bytes); });
    });
  }

  function invokeRaw(name, argsText) {
    return call(name, function () { return argsText === undefined ? '{}' : String(argsText); }, false);
  }

  function invoke(name, args) {
    const bytes = args instanceof ArrayBuffer || ArrayBuffer.isView(args);
    const text = function () { return bytes ? '' : JSON.stringify(args === undefined ? {} : args); };
    return call(name, text, bytes).then(
      function (reply) {
        const r = parse(reply, 'reply of ' + name);
        if (!r.ok) throw new Error('norva bridge: reply of ' + name + ' is not JSON');
        return r.value;
      },
      function (failure) {
        const r = parse(failure, 'failure of ' + name);
        throw r.ok ? r.value : new Error('norva bridge: failure of ' + name + ' is not JSON');
      });
  }

  function listen(event, handler) {
    if (!listeners.has(event)) listeners.set(event, new Set());
    const entry = function (e) { handler(e); };
    listeners.get(event).add(entry);
    return function () { listeners.get(event).delete(entry); };
  }

  function emit(event, payload) {
    return invoke('plugin:event|emit', { event: String(event), payload: payload === undefined ? null : payload })
      .then(function () {});
  }

  // Ids are numbered from the window's own base, so two windows never make the same id.
  function Channel(onmessage) {
    this.id = 0;
    this.onmessage = onmessage || null;
    const self = this;
    const made = new Promise(function (resolve) {
      withBridge(function () {
        self.id = channelBase + nextChannel++;
        channels.set(String(self.id), self);
        resolve();
      });
    });
    this.ready = made;
  }
  Channel.prototype.toJSON = function () { return '__CHANNEL__:' + this.id; };
  Channel.prototype.close = function () { channels.delete(String(this.id)); };

  function onReply(id, ok, json) {
    const call = pending.get(id);
    if (!call) {
      console.error('norva bridge: reply for unknown call ' + id + ', dropped');
      return;
    }
    pending.delete(id);
    if (ok) call.resolve(json); else call.reject(json);
  }

  function onEvent(name, json) {
    const set = listeners.get(name);
    if (!set || set.size === 0) return;
    const r = parse(json, 'payload of event ' + name);
    if (!r.ok) return;
    for (const handler of Array.from(set)) handler({ event: name, payload: r.value, raw: json });
  }

  function onChannelMessage(id, json) {
    const channel = channels.get(id);
    if (!channel) {
      console.error('norva bridge: message for unknown channel ' + id + ', dropped');
      return;
    }
    const r = parse(json, 'message of channel ' + id);
    if (r.ok && channel.onmessage) channel.onmessage(r.value, json);
  }

  let markReady;
  const ready = new Promise(function (resolve) { markReady = resolve; });

  window.norva = Object.freeze({
    invoke: invoke, invokeRaw: invokeRaw, listen: listen, emit: emit, Channel: Channel, ready: ready,
    // Filled in by the program when it injects this script.
    serviceBase: '__NORVA_SERVICE_BASE__',
    routeAuthor: '__NORVA_ROUTE_AUTHOR__',
    routeIcon: '__NORVA_ROUTE_ICON__',
    contact: '__NORVA_CONTACT__',
    contactCodes: '__NORVA_CONTACT_CODES__',
    configWorkbook: '__NORVA_CONFIG_WORKBOOK__',
  });

  // The page stays the program's page. window.open makes no window: web, mail and telephone links go
  // to the system's handler, as links that open in a new window do; any other address is refused.
  // Either way it answers null, as a blocked pop-up does.
  const outside = /^(https?:\/\/|mailto:|tel:)/i;
  window.open = function (url) {
    const text = url === undefined || url === null ? '' : String(url);
    if (outside.test(text)) {
      invoke('plugin:shell|open', { path: text }).catch(function (e) {
        console.error('norva bridge: window.open(' + text + ') not handed to the system: ' + e);
      });
    } else {
      console.error('norva bridge: window.open(' + text + ') refused');
    }
    return null;
  };
  // Navigations to about: addresses (about:blank, about:srcdoc) never reach the program's own check
  // of where its pages may go and would leave a blank window without the program: the page refuses
  // them itself. Every other address goes on to that check.
  if (window.navigation && typeof window.navigation.addEventListener === 'function') {
    window.navigation.addEventListener('navigate', function (e) {
      if (!/^about:/i.test(e.destination.url) || !e.cancelable) return;
      e.preventDefault();
      console.error('norva bridge: navigation to ' + e.destination.url + ' refused');
    });
  }

  new QWebChannel(qt.webChannelTransport, function (channel) {
    const b = channel.objects.norva;
    channelBase = Number(b.channelBase);
    b.reply.connect(onReply);
    b.eventEmitted.connect(onEvent);
    b.channelMessage.connect(onChannelMessage);
    bridge = b;
    while (waiting.length) waiting.shift()(b);
    markReady(b.label);
  });
})();
