// The main window's text table: every key as [Korean, English]. Looked up through VMApp.t.
(function () {
  'use strict';
  const A = (window.VMApp = window.VMApp || {});

  A.TX = {
    // Pane tabs
    p_design: ['디자인', 'Design'],
    p_mini: ['미니 시계', 'Mini'],
    p_saver: ['화면보호기', 'Screen saver'],
    p_timer: ['타이머', 'Timer'],
    p_alarms: ['알람', 'Alarms'],
    p_widgets: ['위젯', 'Widgets'],
    p_auto: ['자동화', 'Automation'],
    p_keys: ['단축키', 'Shortcuts'],
    p_settings: ['설정', 'Settings'],
    // Short tile labels
    on_start_s: ['켜면 바로 띄우기', 'Show on launch'],
    show_alarm_s: ['알람 때 창 띄우기', 'Show on alarm'],
    autostart_s: ['로그인 시 실행', 'Start at login'],
    start_hidden_s: ['트레이에서 시작', 'Start in tray'],
    awake_s: ['화면 꺼짐 막기', 'Keep display awake'],
    close_tray_s: ['닫으면 트레이로', 'Close to tray'],
    tray_time_s: ['트레이에 시각', 'Time in tray'],
    tray_time_s_mac: ['메뉴 막대에 시각', 'Time in menu bar'],
    auto_upd_s: ['자동 업데이트', 'Auto update'],
    // Top bar and frame
    cta_on: ['모니터 시계 켜기', 'Show monitor clocks'],
    cta_off: ['모니터 시계 끄기', 'Hide monitor clocks'],
    theme: ['테마', 'Theme'],
    light: ['밝게', 'Light'],
    dark: ['어둡게', 'Dark'],
    account: ['계정', 'Account'],
    manage: ['관리', 'Manage'],
    settings: ['설정', 'Settings'],
    set_d: ['앱의 기본 동작을 정해요.', 'How the app behaves.'],
    // Clock column
    monitors: ['모니터', 'Monitors'],
    identify: ['모니터 번호 보기', 'Identify monitors'],
    on_start: ['앱이 켜지면 바로 띄우기', 'Show when the app starts'],
    clocks_off_note: [
      '지금은 모니터 시계가 꺼져 있어요. 위의 스위치를 켜면 고른 대로 띄워요.',
      'Monitor clocks are off. Turn on the switch above to show them.',
    ],
    m_off: ['끄기', 'Off'],
    m_clock: ['시계', 'Clock'],
    m_wall: ['배경화면', 'Wallpaper'],
    look_same: ['기본 시계와 같게', 'Same as default'],
    look_own: ['따로 고르기', 'Choose separately'],
    which_clock: ['어떤 시계', 'Which clock'],
    change: ['바꾸기', 'Change'],
    sec: ['초', 'Seconds'],
    date: ['날짜', 'Date'],
    // Design pane and picker
    default_clock: ['기본 시계', 'Default clock'],
    home_d: [
      '여기서 고른 시계가 모니터, 미니 시계, 화면보호기의 기본이 돼요.',
      'The clock you pick here is the default for monitors, the mini clock and the screen saver.',
    ],
    tz: ['시간대', 'Time zone'],
    tz_local: ['이 컴퓨터 시간대', 'This computer’s time zone'],
    pick_h: ['시계 고르기', 'Choose a clock'],
    t_builtin: ['기본', 'Built-in'],
    t_designs: ['디자인 모음', 'Designs'],
    t_mine: ['내 시계', 'My clocks'],
    mine_login: [
      '로그인하면 웹에서 만든 내 시계와 갤러리에 올린 시계를 고를 수 있어요.',
      'Sign in to use the clocks you made on the web.',
    ],
    go_login: ['로그인하러 가기', 'Go to sign in'],
    mine_empty: ['아직 만든 시계가 없어요.', 'No clocks yet.'],
    loading: ['불러오는 중…', 'Loading…'],
    cancel: ['취소', 'Cancel'],
    choose: ['고르기', 'Choose'],
    from_gallery: ['갤러리', 'Gallery'],
    from_mine: ['내가 만든 시계', 'Made by me'],
    custom: ['내 디자인', 'Custom design'],
    open_site: ['웹에서 시계 만들기', 'Make clocks on the web'],
    // Mini and saver panes
    mini: ['미니 시계', 'Mini clock'],
    mini_d: [
      '다른 창 위에 항상 떠 있는 작은 시계예요. 끌어서 옮기고, 가장자리를 끌어 크기를 바꾸고, 두 번 누르면 이 창이 열려요.',
      'A small clock that floats above other windows. Drag to move, drag the edges to resize, double-click to open this window.',
    ],
    mini_on: ['미니 시계 띄우기', 'Show mini clock'],
    through: ['클릭 통과', 'Click-through'],
    through_d: [
      '미니 시계 아래 창을 그대로 누를 수 있어요. 옮기려면 트레이 메뉴에서 끄세요.',
      'Clicks pass through to windows below. Turn it off from the tray menu to move the clock.',
    ],
    opacity: ['투명도', 'Opacity'],
    t_saver: ['화면보호기', 'Screen saver'],
    saver_d: [
      '컴퓨터를 한동안 쓰지 않으면 모든 모니터에 시계를 띄워요. 마우스를 움직이거나 키를 누르면 사라져요.',
      'Shows a clock on every monitor when the computer is idle. Move the mouse or press a key to dismiss.',
    ],
    saver_on: ['화면보호기 쓰기', 'Use screen saver'],
    run_now: ['지금 실행', 'Start now'],
    idle_after: ['입력이 없을 때 시작', 'Start after idle for'],
    min_n: ['{n}분', '{n} min'],
    wall_h: ['배경화면 시계', 'Wallpaper clock'],
    wall_d: [
      '배경화면 자리에 움직이는 시계를 깔아요. 모니터 시계가 켜져 있을 때 적용돼요.',
      'A live clock in place of your wallpaper. Applies while monitor clocks are on.',
    ],
    wall_mac: [
      'macOS에서는 모든 데스크톱 공간의 맨 뒤에 깔려요.',
      'On macOS it sits behind everything on all Spaces.',
    ],
    // Timer and alarms
    timer: ['타이머', 'Timer'],
    timers_d: [
      '창을 닫아도 트레이에서 계속 돌아가고, 끝나면 알림과 소리로 알려 줘요.',
      'Keeps running in the tray when the window is closed, and notifies you with sound when done.',
    ],
    pomo: ['뽀모도로', 'Pomodoro'],
    start_pomo: ['뽀모도로 시작', 'Start Pomodoro'],
    pause: ['멈춤', 'Pause'],
    resume: ['계속', 'Resume'],
    stop: ['끝내기', 'Stop'],
    focus: ['집중', 'Focus'],
    brk: ['휴식', 'Break'],
    long_brk: ['긴 휴식', 'Long break'],
    rounds: ['긴 휴식까지', 'Rounds before long break'],
    round_n: ['{n}번째', 'Round {n}'],
    ready: ['준비', 'Ready'],
    start: ['시작', 'Start'],
    sound: ['소리', 'Sound'],
    notify: ['알림 보내기', 'Notifications'],
    alarms: ['알람', 'Alarms'],
    alarm_d: [
      '요일을 모두 끄면 한 번만 울리고 꺼져요.',
      'With no days selected, an alarm rings once and turns off.',
    ],
    add_alarm: ['알람 추가', 'Add alarm'],
    no_alarm: ['아직 알람이 없어요.', 'No alarms yet.'],
    label: ['이름', 'Label'],
    days: ['일,월,화,수,목,금,토', 'S,M,T,W,T,F,S'],
    ring_alarm: ['알람', 'Alarm'],
    ring_timer: ['타이머가 끝났어요', 'Time’s up'],
    snooze: ['5분 뒤', 'Snooze 5 min'],
    dismiss: ['끄기', 'Dismiss'],
    // Widgets
    widgets: ['위젯', 'Widgets'],
    widgets_d: [
      '모니터 시계, 화면보호기, 배경화면 구석에 작은 정보 상자를 띄워요.',
      'Adds a small info box to a corner of monitor clocks, the screen saver and wallpaper.',
    ],
    sys: ['시스템 상태', 'System status'],
    cpu: ['CPU', 'CPU'],
    mem: ['메모리', 'Memory'],
    net: ['네트워크 속도', 'Network speed'],
    bat: ['배터리', 'Battery'],
    temp: ['온도', 'Temperature'],
    temp_d: ['컴퓨터에 따라 온도를 읽지 못할 수 있어요.', 'Some computers do not report temperature.'],
    media: ['재생 중인 음악', 'Now playing'],
    media_d_win: [
      'Spotify를 비롯해 데스크톱의 음악 플레이어에서 재생 중인 곡을 보여 줘요.',
      'Shows the track playing in Spotify or another desktop music player.',
    ],
    media_d_mac: [
      'Spotify와 음악 앱의 곡을 보여 줘요. 처음 한 번 macOS가 허용할지 물어봐요.',
      'Shows songs from Spotify and Music. macOS asks for permission once.',
    ],
    corner: ['위치', 'Position'],
    scope: ['보일 곳', 'Show on'],
    scope_clock: ['큰 시계만', 'Large clocks'],
    scope_all: ['미니 시계까지', 'Mini clock too'],
    live_wait: ['시계 화면이 떠 있을 때 값이 들어와요.', 'Values arrive while a clock is on screen.'],
    // Automation
    auto_h: ['알아서 움직이게', 'Automation'],
    auto_d: ['알아서 켜고, 끄고, 숨기게 만들어요.', 'Let Velmora show, hide and switch itself.'],
    fs_h: ['전체화면 앱 감지', 'Full-screen app detection'],
    fs_d: [
      '게임이나 영상이 전체화면이면 그 모니터의 시계를 비켜 줘요.',
      'Gets out of the way when a game or video is full screen on that monitor.',
    ],
    fs_hide: ['숨기기', 'Hide'],
    fs_dim: ['어둡게', 'Dim'],
    fs_mac: [
      'macOS는 전체화면 앱이 따로 공간을 써서 시계가 자연스럽게 가려져요.',
      'On macOS full-screen apps use their own Space, so clocks are hidden naturally.',
    ],
    sch_h: ['켜고 끄는 시간 예약', 'On/off schedule'],
    sch_d: [
      '정한 시간에는 시계 화면을 까맣게 꺼 두고, 시간이 되면 다시 켜요.',
      'Blacks out the clocks during the hours you set and brings them back after.',
    ],
    sch_off: ['끄는 시간', 'Turn off at'],
    sch_on: ['켜는 시간', 'Turn on at'],
    sch_days: ['요일', 'Days'],
    // Shortcuts
    keys: ['단축키', 'Shortcuts'],
    keys_d: [
      '어느 프로그램을 쓰고 있든 바로 실행돼요. 칸을 누르고 원하는 키 조합을 누르세요.',
      'Works from any app. Click a box and press the key combination.',
    ],
    k_main: ['Velmora 창 열기·닫기', 'Show / hide Velmora'],
    k_clocks: ['모니터 시계 켜기·끄기', 'Monitor clocks on / off'],
    k_mini: ['미니 시계 켜기·끄기', 'Mini clock on / off'],
    k_pomo: ['뽀모도로 시작', 'Start Pomodoro'],
    k_timer: ['타이머 시작', 'Start timer'],
    k_stop: ['타이머·알람 끄기', 'Stop timer / alarm'],
    k_next: ['다음 디자인', 'Next design'],
    k_saver: ['화면보호기 실행', 'Start screen saver'],
    k_press: ['키를 누르세요…', 'Press keys…'],
    k_none: ['없음', 'None'],
    k_reset: ['기본값으로', 'Reset to defaults'],
    k_bad: ['다른 프로그램이 쓰고 있거나 쓸 수 없는 조합이에요.', 'In use by another app or not allowed.'],
    k_hint: ['Esc는 취소, Backspace는 지우기', 'Esc to cancel, Backspace to clear'],
    // Settings pane
    lang: ['언어', 'Language'],
    lang_auto: ['컴퓨터 설정 따르기', 'System'],
    check: ['지금 확인', 'Check now'],
    latest: ['최신 버전이에요', 'You’re up to date'],
    new_ver: ['새 버전 {v}이(가) 있어요', 'Version {v} is available'],
    installing: ['설치 중… 끝나면 다시 시작해요', 'Installing… the app will restart'],
    install: ['설치', 'Install'],
    site: ['{s} 열기', 'Open {s}'],
    quit: ['Velmora 종료', 'Quit Velmora'],
    // Account
    acc_d: [
      '로그인은 선택 사항이에요. 로그인하지 않아도 모든 기능을 쓸 수 있어요.',
      'Signing in is optional. Every feature works without it.',
    ],
    p1: ['웹에서 만든 내 시계', 'Your clocks from the web'],
    p1d: [
      '편집기에서 만든 시계와 갤러리에 올린 시계를 모니터·미니 시계·화면보호기에 바로 띄워요.',
      'Use clocks you made in the editor or posted to the gallery on monitors, the mini clock and the screen saver.',
    ],
    p2: ['설정 자동 백업', 'Settings backup'],
    p2d: [
      '모니터 배치, 알람, 단축키가 계정에 저장돼요.',
      'Your monitor layout, alarms and shortcuts are saved to your account.',
    ],
    p3: ['다른 컴퓨터에서도', 'On every computer'],
    p3d: [
      '새 컴퓨터에서 로그인하면 그대로 불러와요.',
      'Sign in on another computer to bring everything with you.',
    ],
    email: ['이메일', 'Email'],
    send_code: ['인증번호 받기', 'Send code'],
    code: ['인증번호 6자리', '6-digit code'],
    code_sent: [
      '{e}(으)로 인증번호를 보냈어요. 10분 동안 유효해요.',
      'We sent a code to {e}. It is valid for 10 minutes.',
    ],
    verify: ['로그인', 'Sign in'],
    resend: ['다시 보내기', 'Resend'],
    other_email: ['다른 이메일', 'Use another email'],
    agree_h: ['처음 오셨네요', 'Welcome'],
    agree_d: [
      '계정을 만들려면 아래 내용에 동의해 주세요.',
      'Please agree to the following to create your account.',
    ],
    agree_terms: ['이용약관에 동의해요', 'I agree to the Terms of Service'],
    agree_priv: ['개인정보 수집·이용에 동의해요', 'I agree to the Privacy Policy'],
    agree_both: ['두 항목에 모두 동의해야 계정을 만들 수 있어요.', 'Please agree to both to continue.'],
    view: ['보기', 'View'],
    make_acc: ['계정 만들기', 'Create account'],
    nick_h: ['닉네임 정하기', 'Choose a nickname'],
    nick_d: [
      '갤러리에 시계를 올릴 때 보이는 이름이에요. 2~20자.',
      'Shown when you post clocks to the gallery. 2–20 characters.',
    ],
    save: ['저장', 'Save'],
    logout: ['로그아웃', 'Sign out'],
    backup_now: ['지금 백업', 'Back up now'],
    pull: ['계정에서 가져오기', 'Restore from account'],
    last_backup: ['마지막 백업', 'Last backup'],
    never: ['아직 없음', 'Never'],
    backed: ['백업했어요', 'Backed up'],
    pulled: ['계정의 설정으로 바꿨어요', 'Restored from your account'],
    no_remote: ['계정에 저장된 앱 설정이 없어요', 'No app settings in your account yet'],
    remote_q: [
      '이 계정에 다른 컴퓨터에서 저장한 앱 설정이 있어요. 가져올까요?',
      'This account has app settings saved from another computer. Restore them?',
    ],
    remote_yes: ['가져오기', 'Restore'],
    remote_no: ['이 컴퓨터 설정 유지', 'Keep this computer’s'],
    signed_in: ['로그인했어요', 'Signed in'],
    logout_kept: [
      '로그아웃했지만 {f} 파일에 로그인 정보가 남아 있어요. Velmora가 이 파일을 바꾸거나 지울 수 없어서 다음에 실행하면 다시 로그인돼요. 로그아웃한 채로 두려면 이 파일을 지워 주세요.',
      'Signed out, but {f} still holds your session and Velmora cannot change or delete it, so the next start signs you in again. Delete that file to stay signed out.',
    ],
    logout_kept_ro: [
      '로그아웃했지만 {f} 파일에 로그인 정보가 남아 있어요. 이 파일은 읽기 전용 파일 시스템에 있어서 바꾸거나 지울 수 없으므로 다음에 실행하면 다시 로그인돼요. 그 파일 시스템에 쓸 수 있게 되면 다시 로그아웃해 주세요.',
      'Signed out, but {f} still holds your session: it is on a read-only file system, where it cannot be changed or deleted, so the next start signs you in again. Sign out again once that file system can be written.',
    ],
    logout_keyring: [
      '로그아웃했지만 키링이 잠겨 있거나 응답하지 않아서 키링에 로그인 정보가 남아 있을 수 있어요. Velmora는 이 정보를 다시 쓰지 않아요. 지우려면 키링 잠금을 풀고 비밀번호 관리자에서 “Velmora account session” 항목을 지워 주세요.',
      'Signed out, but the keyring is locked or has not answered, so it may still hold your session. Velmora will not use it again. To remove it, unlock the keyring and delete “Velmora account session” in your password manager.',
    ],
    not_signed: ['로그인 안 함', 'Not signed in'],
    my_clocks: ['내 시계', 'My clocks'],
    // Messages
    saved: ['저장했어요', 'Saved'],
    err: ['문제가 생겼어요: {e}', 'Something went wrong: {e}'],
    e_bad_code: ['인증번호가 맞지 않아요. {n}번 더 시도할 수 있어요.', 'Wrong code. {n} tries left.'],
    e_expired: ['인증번호가 만료됐어요. 다시 받아 주세요.', 'The code expired. Request a new one.'],
    e_rate_limited: [
      '요청이 너무 많아요. 잠시 후 다시 시도해 주세요.',
      'Too many requests. Try again shortly.',
    ],
    e_bad_email: ['이메일 주소를 확인해 주세요.', 'Check the email address.'],
    e_network: ['인터넷에 연결할 수 없어요.', 'Can’t reach the internet.'],
    e_blocked: ['이용이 제한된 계정이에요.', 'This account is restricted.'],
    e_nick_length: ['닉네임은 2~20자예요.', 'Nicknames are 2–20 characters.'],
    e_nick_chars: ['글자, 숫자, 밑줄(_), 점(.), 하이픈(-)만 쓸 수 있어요.', 'Letters, numbers, _ . - only.'],
    e_nick_reserved: ['쓸 수 없는 닉네임이에요.', 'That nickname is not allowed.'],
    e_nick_taken: ['이미 쓰고 있는 닉네임이에요.', 'That nickname is taken.'],
    // What makes a backup large is what the account holds and the app carries through unchanged (the
    // clocks made on the website, other saved entries), never the app's own settings: a design chosen
    // here is stored without its inline pictures. So the advice points to the website's editor ({site}).
    e_backup_too_large: [
      '백업이 한도(약 31MB)보다 커서 올리지 않았어요. 이 앱의 설정은 그중 아주 작은 부분이고, 백업을 크게 만드는 건 계정에 담긴 것들이에요. 웹사이트에서 만든 시계({mine})와 그 사진, 그리고 계정에 저장된 다른 데이터예요. 아래 ‘{site}’에서 시계의 큰 사진을 줄이거나 필요 없는 시계를 지운 뒤 다시 백업해 주세요.',
      'The backup is over the limit of about 31 MB, so it was not uploaded. This app’s settings are a small part of it: what makes it large is what your account holds, the clocks you made on the website ({mine}) with their pictures and other data saved to your account. Make the pictures in those clocks smaller or delete clocks you no longer need with “{site}” below, then back up again.',
    ],
    e_backup_unreadable: [
      '계정의 백업을 읽을 수 없어서 아무것도 바꾸지 않았어요. 잠시 후 다시 시도해 주세요.',
      'The backup in your account could not be read, so nothing was changed. Try again shortly.',
    ],
    e_nick_wait: ['닉네임은 7일에 한 번 바꿀 수 있어요.', 'You can change your nickname once every 7 days.'],
  };

  // Category labels of the design catalogue.
  A.CAT_TX = {
    minimal: ['미니멀', 'Minimal'],
    retro: ['레트로', 'Retro'],
    neon: ['네온', 'Neon'],
    gradient: ['그라데이션', 'Gradient'],
    nature: ['자연', 'Nature'],
    analog: ['아날로그', 'Analog'],
    typo: ['타이포', 'Type'],
    art: ['아트', 'Art'],
    data: ['데이터', 'Data'],
    photo: ['사진', 'Photo'],
  };

  A.L = A.L || 'en';

  /** The text of `key` in the page language, with every {name} replaced by vals[name]. */
  A.t = function t(key, vals) {
    const row = A.TX[key];
    let s = row ? row[A.L === 'ko' ? 0 : 1] : String(key);
    if (vals) {
      for (const name of Object.keys(vals)) s = s.split('{' + name + '}').join(String(vals[name]));
    }
    return s;
  };

  /**
   * The text shown for a failed command: a known error code in the page's words, else the code itself.
   * Advice that sends the user to a button names it in the button's own words.
   */
  A.errMsg = function errMsg(e) {
    let k = e && typeof e === 'object' && 'message' in e ? e.message : e;
    k = k === undefined || k === null ? '' : String(k);
    const key = k.startsWith('network') ? 'e_network' : 'e_' + k;
    if (Object.prototype.hasOwnProperty.call(A.TX, key))
      return A.t(key, { n: '?', mine: A.t('my_clocks'), site: A.t('open_site') });
    return A.t('err', { e: k });
  };

  A.catLabel = function catLabel(cat) {
    const row = A.CAT_TX[cat];
    return row ? row[A.L === 'ko' ? 0 : 1] : String(cat);
  };
})();
